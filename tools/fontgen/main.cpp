// fontgen <font file> <pixels per em> <picture file>: renders one bitmap font picture.

#include "FontGen.h"

#include <cstdio>
#include <cstdlib>

// Exit code 2 means the command line was wrong, 1 that rendering or writing failed, 0 that the
// picture was written.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: fontgen <font file> <pixels per em> <picture file>\n");
        return 2;
    }
    // Text that does not start with a number reads as 0 and so fails the range check below; "12pt"
    // reads as 12.
    int pixelSize = atoi(argv[2]);
    if (pixelSize < 8 || pixelSize > 256)
    {
        fprintf(stderr, "fontgen: %s is not a size from 8 to 256 pixels\n", argv[2]);
        return 2;
    }
    cFontGenPicture picture;
    std::string error;
    if (!FontGenRender(argv[1], pixelSize, &picture, &error))
    {
        fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = FontGenTgaBytes(picture);
    FILE* file = fopen(argv[3], "wb");
    // The order matters: a null file never reaches fwrite, and fclose is checked because buffered
    // bytes may fail to reach the disk only then.
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0)
    {
        fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        return 1;
    }
    printf("fontgen: %s, %i x %i, %i rows\n", argv[3], picture.m_Width, picture.m_Height, picture.m_Rows);
    return 0;
}
