// Mesa loads its software driver with each GL context and unloads it with the last one, so
// at the leak check, when the suite ends, the driver is gone: the blocks it left behind come
// "from an unknown module", where the suppression of the driver (tests/lsan.supp) cannot
// match them, and on a desktop whose packages make the driver keep such blocks the suite
// fails. Held open from the start, the driver stays loaded for the whole suite and its
// blocks keep its name.
#include <dlfcn.h>

namespace
{
    struct cKeepGlDriver
    {
        cKeepGlDriver() { m_Driver = dlopen(QX_GL_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }
        void* m_Driver;
    };
    const cKeepGlDriver gKeepGlDriver;
}
