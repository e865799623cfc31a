// A texture made from a picture file in memory (any of BMP, PNG, JPEG and TGA, told by
// its bytes), with its whole chain of lower levels, on the recording device.
#include "gdx/GPictures.h"
#include "platform/d3d/D3D.h"
#include "shell/RTga.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
    cD3D* gD3D;
    cD3DDevice* gDevice;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DXResetFakeSetup();
    DXSelectBackEnd(DXBACKEND_FAKE);
    gD3D = DXCreate(DX_SDK_VERSION);
    cDXPresentParameters parameters = {};
    parameters.m_BackBufferWidth = 64;
    parameters.m_BackBufferHeight = 48;
    parameters.m_Windowed = 1;
    if (gD3D->CreateDevice(0, DXDEVTYPE_HAL, nullptr, 0, &parameters, &gDevice) != DX_OK)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TrackedBlocks blocks;
    cD3DTexture* texture = nullptr;
    cDXImageInfo info = {};
    DXRESULT result = DXCreateTextureFromFileInMemoryEx(gDevice, data, uint32_t(size), 0, 0, DXFMT_A8R8G8B8,
                                                        DXPOOL_MANAGED, 0xFF000000u, &info, &texture);
    if (result == DX_OK)
    {
        FUZZ_CHECK(texture != nullptr);
        FUZZ_CHECK(uint64_t(info.m_Width) * info.m_Height <= RTGA_PIXELS_MAX);
        texture->Release();
    }
    else
        FUZZ_CHECK(texture == nullptr);
    return 0;
}
