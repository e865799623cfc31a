// The pixel shader's text "Source/PixelShaderTest.txt" as the archive or the disk brings it:
// assembled, or refused whole. Assembled code stays inside its token store and comes out the
// same when the same text is assembled again.
#include "gdx/GPictures.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    static cDXShaderCode code, again;
    memset(&code, 0, sizeof code);
    DXRESULT result = DXAssembleShader(text, uint32_t(size), &code);
    FUZZ_CHECK(result == DX_OK || result == DXERR_INVALIDDATA);
    if (result != DX_OK)
        return 0;
    FUZZ_CHECK(code.m_Count > 0 && code.m_Count <= DX_SHADER_TOKEN_MAX);
    memset(&again, 0, sizeof again);
    FUZZ_CHECK(DXAssembleShader(text, uint32_t(size), &again) == DX_OK);
    FUZZ_CHECK(again.m_Count == code.m_Count &&
               memcmp(again.m_Tokens, code.m_Tokens, code.m_Count * sizeof(uint32_t)) == 0);
    return 0;
}
