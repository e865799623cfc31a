// Preloaded into a program by bench/running-cost.sh: counts the frames the program presents
// through SDL (SDL_GL_SwapWindow) in the first 64-bit word of the file SWAP_COUNT_FILE
// names, so the script reads the count while the program runs. Counts the same way for the
// game and for a program the script compares it with.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* gCount;
static void (*gSwap)(void*);

__attribute__((constructor)) static void OpenCount(void)
{
    const char* path = getenv("SWAP_COUNT_FILE");
    int file = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
    if (file < 0)
        return;
    if (ftruncate(file, sizeof(uint64_t)) == 0)
    {
        void* word = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (word != MAP_FAILED)
            gCount = word;
    }
    close(file);
}

void SDL_GL_SwapWindow(void* window)
{
    if (!gSwap)
        gSwap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    gSwap(window);
    if (gCount)
        (*gCount)++;
}
