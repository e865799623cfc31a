// Textures made from picture files, surfaces saved as BMP files, and the pixel-shader
// assembler. Pictures may come from downloaded level sets: the game's own readers check
// every file against its length before a pixel is read.

#include "gdx/GPictures.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPictureReaders.h"
#include "shell/RTga.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
    // Stands in for a file name in warnings, because the decoders here see only bytes.
    const char* IN_MEMORY = "(in memory)";

    // A decoded picture: width × height A8R8G8B8 words, rows from the top.
    struct cDXPicture
    {
        uint8_t* m_Pixels;   // malloc'd
        uint32_t m_Width, m_Height;
        uint32_t m_Depth;
        int32_t m_FileFormat;
    };

    // On failure the sizes are set but m_Pixels is null, so the caller can still pass it to
    // free(). The cast to size_t comes first so that the product is not taken in 32 bits.
    bool NewPicture(cDXPicture* picture, uint32_t width, uint32_t height)
    {
        picture->m_Width = width;
        picture->m_Height = height;
        picture->m_Pixels = static_cast<uint8_t*>(malloc(size_t(width) * height * 4));
        if (!picture->m_Pixels)
            RShellWarning("Picture %s: no memory for %u x %u pixels", IN_MEMORY, width, height);
        return picture->m_Pixels != nullptr;
    }

    // Rows of 3 or 4 bytes red, green, blue (alpha), from the top.
    bool FromRgbRows(cDXPicture* picture, const unsigned char* rows, int width, int height, int channels)
    {
        if (!NewPicture(picture, width, height))
            return false;
        size_t count = size_t(width) * height;
        for (size_t i = 0; i < count; i++)
        {
            // The words are stored low byte first, so memory order is blue, green, red, alpha and
            // the source's red and blue change places. An RGB pixel 10, 20, 30 becomes 30, 20, 10,
            // 255; without an alpha channel the pixel is opaque.
            const unsigned char* in = rows + i * channels;
            uint8_t* out = picture->m_Pixels + i * 4;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = channels == 4 ? in[3] : 255;
        }
        return true;
    }

    // A checked TGA (or a BMP read into one): rows from the bottom unless the origin bit says the top.
    bool FromTga(cDXPicture* picture, const cRTga* tga, bool topFirst)
    {
        int width = tga->Width(), height = tga->Height(), bytes = tga->Bits() / 8;
        if (!NewPicture(picture, width, height))
            return false;
        const uint8_t* in = tga->Pixels();
        for (int row = 0; row < height; row++)
        {
            // The input is read straight through while the output row is chosen. With height 3 and
            // topFirst false, input rows 0, 1, 2 land in rows 2, 1, 0. The bytes are already blue,
            // green, red, so nothing is swapped here.
            uint8_t* out = picture->m_Pixels + size_t(topFirst ? row : height - 1 - row) * width * 4;
            for (int x = 0; x < width; x++, in += bytes, out += 4)
            {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = bytes == 4 ? in[3] : 255;
            }
        }
        return true;
    }

    // Picks the reader from the first bytes, never from a file name. The picture is cleared first,
    // so after any failure m_Pixels is either null or a buffer the caller may free. Each branch
    // copies the pixels into the picture's own memory, so data need not outlive the call.
    bool Decode(const void* data, uint32_t length, cDXPicture* picture)
    {
        *picture = {};
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        {
            picture->m_FileFormat = DXIFF_BMP;
            cRTga* tga = RShellReadBmp(data, length, IN_MEMORY);
            if (!tga)
                return false;
            // Taken from the bit count in the BMP header, so it gives the depth of the file itself
            // and not that of the picture it was read into.
            picture->m_Depth = bytes[28];
            bool made = FromTga(picture, tga, false);
            RShellFree(tga);
            return made;
        }
        if (length >= 8 && memcmp(bytes, PNG_SIGNATURE, 8) == 0)
        {
            picture->m_FileFormat = DXIFF_PNG;
            unsigned char* rows = nullptr;
            int width, height, channels;
            if (!RShellDecodePng(data, length, IN_MEMORY, &rows, &width, &height, &channels))
                return false;
            picture->m_Depth = channels * 8;
            bool made = FromRgbRows(picture, rows, width, height, channels);
            // The PNG and JPEG rows go back through free(), while the BMP reader's picture goes
            // back through RShellFree; the two must not be mixed up.
            free(rows);
            return made;
        }
        if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        {
            picture->m_FileFormat = DXIFF_JPG;
            int width, height;
            unsigned char* rows = RShellDecodeJpeg(data, length, IN_MEMORY, &width, &height);
            if (!rows)
                return false;
            picture->m_Depth = 24;
            bool made = FromRgbRows(picture, rows, width, height, 3);
            free(rows);
            return made;
        }
        // TGA has no signature at its start, so it must be tried last: whatever the other tests
        // did not claim is left to the TGA check to accept or refuse.
        picture->m_FileFormat = DXIFF_TGA;
        if (!RShellCheckTga(data, length, IN_MEMORY))
            return false;
        // This is only a view into the caller's data, so there is nothing to free.
        const cRTga* tga = static_cast<const cRTga*>(data);
        picture->m_Depth = tga->Bits();
        return FromTga(picture, tga, (tga->m_Header[17] & 0x20) != 0);
    }

    // Each pixel of the half-size picture the average of the (up to) four it covers.
    void HalveInto(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out, uint32_t outWidth,
                   uint32_t outHeight)
    {
        for (uint32_t y = 0; y < outHeight; y++)
            for (uint32_t x = 0; x < outWidth; x++)
                for (int c = 0; c < 4; c++)
                {
                    // Each output pixel covers a 2 x 2 block, and at an edge the second column or
                    // row repeats the first. A 1-wide picture therefore counts its one column
                    // twice and still divides by 4. A width of 5 halves to 2, which reads columns
                    // 0 to 3 and leaves out column 4.
                    uint32_t x0 = x * 2 < width ? x * 2 : width - 1, y0 = y * 2 < height ? y * 2 : height - 1;
                    uint32_t x1 = x0 + 1 < width ? x0 + 1 : x0, y1 = y0 + 1 < height ? y0 + 1 : y0;
                    uint32_t sum = in[(size_t(y0) * width + x0) * 4 + c] + in[(size_t(y0) * width + x1) * 4 + c] +
                                   in[(size_t(y1) * width + x0) * 4 + c] + in[(size_t(y1) * width + x1) * 4 + c];
                    // Adding 2 rounds to nearest: values 1, 2, 2, 2 sum to 7, and (7 + 2) / 4
                    // gives 2 where plain division would give 1.
                    out[(size_t(y) * outWidth + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
    }

    bool HalvePicture(cDXPicture* picture)
    {
        // A side stops at 1 while the other goes on shrinking: 4 x 1 becomes 2 x 1, then 1 x 1. If
        // there is no memory the old picture stays whole and still has to be freed.
        uint32_t w = picture->m_Width > 1 ? picture->m_Width / 2 : 1;
        uint32_t h = picture->m_Height > 1 ? picture->m_Height / 2 : 1;
        uint8_t* half = static_cast<uint8_t*>(malloc(size_t(w) * h * 4));
        if (!half)
            return false;
        HalveInto(picture->m_Pixels, picture->m_Width, picture->m_Height, half, w, h);
        free(picture->m_Pixels);
        picture->m_Pixels = half;
        picture->m_Width = w;
        picture->m_Height = h;
        return true;
    }

    // Writes the low byte first whatever the machine's own order, as both A8R8G8B8 pixels and BMP
    // header fields need.
    void PutWord(uint8_t* p, uint32_t v)
    {
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
        p[3] = v >> 24;
    }
}

// Decodes the picture, applies the colour key, creates a texture the device accepts, then fills
// its levels from the top down. The caller keeps data, and *texture is null when decoding or
// filling fails.
DXRESULT DXCreateTextureFromFileInMemoryEx(cD3DDevice* device, const void* data, uint32_t length, uint32_t levels,
                                           uint32_t usage, int32_t format, int32_t pool, uint32_t colourKey,
                                           cDXImageInfo* info, cD3DTexture** texture)
{
    *texture = nullptr;
    if (!data || format != DXFMT_A8R8G8B8)
        return DXERR_INVALIDCALL;
    cDXPicture picture;
    if (!Decode(data, length, &picture))
    {
        free(picture.m_Pixels);
        return DXERR_INVALIDDATA;
    }
    // Filled in before any halving, so it gives the size in the file, which can be larger than
    // that of the texture.
    if (info)
        *info = {picture.m_Width, picture.m_Height, picture.m_Depth, picture.m_FileFormat};
    // Zero means no key. Alpha takes part in the comparison, so a key of 0xFFFF00FF matches only
    // opaque magenta, which becomes transparent black. This has to come before any halving, since
    // averaging would blend key pixels with their neighbours and they would no longer match.
    if (colourKey != 0)
    {
        size_t count = size_t(picture.m_Width) * picture.m_Height;
        for (size_t i = 0; i < count; i++)
        {
            uint8_t* p = picture.m_Pixels + i * 4;
            uint32_t argb = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
            if (argb == colourKey)
                PutWord(p, 0);
        }
    }

    // With the format right, a refusal means a picture larger than the card takes: halve it.
    DXRESULT result;
    for (;;)
    {
        result = device->CreateTexture(picture.m_Width, picture.m_Height, levels, usage, format, pool, texture);
        // Only DXERR_INVALIDCALL leads to another try; success or any other error ends the loop.
        // If the device takes at most 2048 a side, a 4096 x 1024 picture is refused once and goes
        // in as 2048 x 512. The loop must end, as each round shrinks the picture until 1 x 1 or
        // memory runs out.
        if (result != DXERR_INVALIDCALL || (picture.m_Width <= 1 && picture.m_Height <= 1) || !HalvePicture(&picture))
            break;
    }
    if (DX_FAILED(result))
    {
        free(picture.m_Pixels);
        return result;
    }
    // Each level is written through a lock and made from the one above, which the picture's
    // own memory keeps: the device may hold a level only on the card once it is unlocked.
    cD3DTexture* t = *texture;
    for (uint32_t l = 0; l < t->m_Levels; l++)
    {
        const cDXSurfaceDesc& here = t->m_Surfaces[l].m_Desc;
        // The copies below treat a level as packed rows of width * 4 bytes, with no gap between
        // rows.
        size_t bytes = size_t(here.m_Width) * here.m_Height * 4;
        cDXLockedRect locked;
        result = t->LockRect(l, &locked, DXLOCK_DISCARD);
        if (DX_FAILED(result))
        {
            t->Release();
            *texture = nullptr;
            break;
        }
        if (l == 0)
            memcpy(locked.m_Bits, picture.m_Pixels, bytes);
        else
        {
            const cDXSurfaceDesc& above = t->m_Surfaces[l - 1].m_Desc;
            HalveInto(picture.m_Pixels, above.m_Width, above.m_Height, locked.m_Bits, here.m_Width, here.m_Height);
            // Level l now replaces level l - 1 at the start of the same buffer, ready to be the
            // source for the next one. It fits because no level is larger than the one above. The
            // copy has to be made before the unlock.
            memcpy(picture.m_Pixels, locked.m_Bits, bytes);
        }
        t->UnlockRect(l);
    }
    free(picture.m_Pixels);
    return result;
}

// Makes a single-level managed texture with no colour key. The file's bytes can be freed straight
// after the call, because the pixels were copied during decoding.
DXRESULT DXCreateTextureFromFile(cD3DDevice* device, const char* path, cD3DTexture** texture)
{
    *texture = nullptr;
    uint32_t length = 0;
    void* data = RShellLoadFileAlloc(path, &length);
    if (!data)
        return DXERR_INVALIDDATA;
    DXRESULT result =
        DXCreateTextureFromFileInMemoryEx(device, data, length, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, 0, nullptr, texture);
    RShellFree(data);
    return result;
}

DXRESULT DXSaveSurfaceToFile(const char* path, int32_t format, cD3DSurface* surface)
{
    if (format != DXIFF_BMP || !surface)
        return DXERR_INVALIDCALL;
    cDXSurfaceDesc desc;
    surface->GetDesc(&desc);
    uint32_t w = desc.m_Width, h = desc.m_Height;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3)
    // & ~3 = 16.
    uint32_t stride = (w * 3 + 3) & ~3u;
    // The pixels start after 54 bytes of headers, 14 for the file header and 40 for the picture
    // header.
    uint32_t size = 54 + stride * h;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(size_t(w) * h * 4));
    // Cleared memory matters here: header fields not written below, such as the compression, must
    // be zero, and so must the padding at the end of each row.
    uint8_t* file = static_cast<uint8_t*>(calloc(size, 1));
    DXRESULT result = pixels && file ? surface->m_Device->ReadSurface(surface, pixels) : DXERR_OUTOFMEMORY;
    if (!DX_FAILED(result))
    {
        file[0] = 'B';
        file[1] = 'M';
        PutWord(file + 2, size);
        PutWord(file + 10, 54);
        PutWord(file + 14, 40);
        PutWord(file + 18, w);
        // A positive height tells readers that the bottom row comes first, which the row loop
        // below relies on.
        PutWord(file + 22, h);
        file[26] = 1;    // planes
        file[28] = 24;   // bits: the picture's alpha means nothing outside the device
        PutWord(file + 34, stride * h);
        // BMP rows run from the bottom up.
        for (uint32_t y = 0; y < h; y++)
        {
            const uint8_t* in = pixels + size_t(h - 1 - y) * w * 4;
            uint8_t* out = file + 54 + size_t(y) * stride;
            for (uint32_t x = 0; x < w; x++, in += 4, out += 3)
            {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
        if (!RShellSaveFile(path, file, size, false, false))
            result = DXERR_INVALIDCALL;
    }
    free(pixels);
    free(file);
    return result;
}

// Checks the text line by line and writes one word for the version, one for each instruction line
// and one to end the program. Only the first word of a line is looked at, so operands are not
// checked. When a line is refused the count is 0, so no partial program is left behind.
DXRESULT DXAssembleShader(const char* text, uint32_t length, cDXShaderCode* code)
{
    static const char* INSTRUCTIONS[] = {"def", "tex", "texcoord", "mov", "add", "sub",
                                         "mul", "mad", "lrp", "dp3", "dp4", "cnd"};
    code->m_Count = 0;
    // The text ends at length or at the first zero byte, whichever comes first, so it need not be
    // terminated.
    uint32_t end = 0;
    while (end < length && text[end])
        end++;
    bool versioned = false;
    int lineNumber = 0;
    for (uint32_t start = 0; start < end;)
    {
        uint32_t stop = start;
        while (stop < end && text[stop] != '\n')
            stop++;
        lineNumber++;
        char line[128];
        uint32_t n = 0;
        // Copies the line up to a comment or until the buffer is full. Cutting a long line loses
        // nothing that is used unless its first word lies beyond the 127 characters kept.
        for (uint32_t i = start; i < stop && n + 1 < sizeof line; i++)
        {
            if (text[i] == ';' || (text[i] == '/' && i + 1 < stop && text[i + 1] == '/'))
                break;
            line[n++] = text[i];
        }
        line[n] = 0;
        // Moved on before the blank-line test, so that its continue cannot loop on the same line.
        // Blank and comment lines still count in lineNumber, which keeps it in step with the
        // source text.
        start = stop + 1;
        char* word = line;
        while (*word && isspace(static_cast<unsigned char>(*word)))
            word++;
        uint32_t w = 0;
        // A carriage return counts as space, so text with Windows line ends gives the same words.
        while (word[w] && !isspace(static_cast<unsigned char>(word[w])))
            w++;
        if (w == 0)
            continue;
        if (!versioned)
        {
            bool version = w == 6 && strncmp(word, "ps.1.", 5) == 0 && word[5] >= '0' && word[5] <= '4';
            if (!version)
            {
                RShellWarning("Pixel shader line %i: \"%s\" is not a version line (ps.1.0 to ps.1.4)", lineNumber,
                              word);
                return DXERR_INVALIDDATA;
            }
            // The low byte is the minor version: "ps.1.4" gives 0xFFFF0104.
            code->m_Tokens[code->m_Count++] = 0xFFFF0100u | static_cast<uint32_t>(word[5] - '0');
            versioned = true;
            continue;
        }
        bool known = false;
        // Lengths are compared as well, so "tex" does not match the start of "texcoord". Case
        // matters too: "MOV" is not known.
        for (const char* instruction : INSTRUCTIONS)
            known = known || (strlen(instruction) == w && strncmp(word, instruction, w) == 0);
        // A "+" before an instruction pairs it with the one before.
        if (!known && word[0] == '+')
            for (const char* instruction : INSTRUCTIONS)
                known = known || (strlen(instruction) == w - 1 && strncmp(word + 1, instruction, w - 1) == 0);
        // The 2 leaves room for this instruction's word and for the end word, which is added after
        // the loop without a check of its own.
        if (!known || code->m_Count + 2 > DX_SHADER_TOKEN_MAX)
        {
            RShellWarning("Pixel shader line %i: unknown instruction \"%s\"", lineNumber, word);
            code->m_Count = 0;
            return DXERR_INVALIDDATA;
        }
        // The word stored for an instruction is its line number in the source text, counted from
        // 1.
        code->m_Tokens[code->m_Count++] = static_cast<uint32_t>(lineNumber);
    }
    if (!versioned)
    {
        RShellWarning("Pixel shader: no version line");
        return DXERR_INVALIDDATA;
    }
    code->m_Tokens[code->m_Count++] = 0x0000FFFFu;
    return DX_OK;
}
