#include "shell/RPictureReaders.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <sys/stat.h>

// libjpeg and libpng report errors by jumping back to the caller, so the functions that
// set the jump points below hold no objects with destructors, and every local they change
// after the jump point is volatile.

#define RPICTURE_PNG_CHUNK_MAX 65536   // the memory one side chunk of a PNG may take

namespace
{
    uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
    int Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }

    // Even the flattest picture costs its JPEG stream a few bits per 8 x 8 block: a
    // header claiming more pixels than this for every byte of the file belongs to a
    // damaged or hostile file, whose decoding would take far longer than its data justify.
    const uint64_t kJpegPixelsPerByte = 4096;

    const uint32_t kBmpFileHeader = 14;
    const uint32_t kBmpInfoHeader = 40;   // the Windows information header, the one this reader takes

    struct cRJpegError
    {
        jpeg_error_mgr m_Manager;   // first, so libjpeg's pointer to it is a pointer to the whole
        jmp_buf m_Jump;
        const char* m_Path;
    };

    // Shows libjpeg's message and gives control back to the reader, which releases the
    // decoder and returns no picture.
    [[noreturn]] void RShellJpegErrorExit(j_common_ptr decoder)
    {
        cRJpegError* error = reinterpret_cast<cRJpegError*>(decoder->err);
        char text[JMSG_LENGTH_MAX];
        (*decoder->err->format_message)(decoder, text);
        RShellWarning("JPEG Fatal Error: %s (%s)", text, error->m_Path);
        longjmp(error->m_Jump, 1);
    }

    // libjpeg's warnings are about damaged data (a cut-off file, a bad marker); the
    // reader counts them and gives no picture, so the first one is shown.
    void JpegEmitMessage(j_common_ptr decoder, int level)
    {
        if (level >= 0)
            return;
        if (decoder->err->num_warnings == 0)
        {
            char text[JMSG_LENGTH_MAX];
            (*decoder->err->format_message)(decoder, text);
            RShellWarning("JPEG : damaged picture %s: %s", reinterpret_cast<cRJpegError*>(decoder->err)->m_Path, text);
        }
        decoder->err->num_warnings++;
    }

    // The game's names ignore letter case; the disk's do not. Regular files only, so a
    // pipe under a picture's name cannot hold the game.
    FILE* OpenDiskFile(const char* path)
    {
        char diskPath[RSHELL_PATH_MAX];
        struct stat info;
        if (!RShellResolveDiskPath(path, diskPath, sizeof diskPath) || stat(diskPath, &info) != 0 ||
            !S_ISREG(info.st_mode))
            return nullptr;
        return fopen(diskPath, "rb");
    }

    // Opens a JPEG file for reading; null with the warning when it cannot be opened.
    FILE* OpenJpeg(const char* path)
    {
        FILE* file = OpenDiskFile(path);
        if (!file)
            RShellWarning("JPEG :\nCan't open %s", path);
        return file;
    }

    void InstallJpegErrors(jpeg_decompress_struct* decoder, cRJpegError* error, const char* path)
    {
        decoder->err = jpeg_std_error(&error->m_Manager);
        error->m_Manager.error_exit = RShellJpegErrorExit;
        error->m_Manager.emit_message = JpegEmitMessage;
        error->m_Path = path;
    }

    [[noreturn]] void PngError(png_structp png, png_const_charp message)
    {
        RShellWarning("PNG : damaged picture %s: %s", static_cast<const char*>(png_get_error_ptr(png)), message);
        png_longjmp(png, 1);
    }

    // libpng's warnings concern chunks it drops or mends; the picture itself is sound.
    void PngWarning(png_structp png, png_const_charp message)
    {
        RShellLog("PNG : %s: %s\n", static_cast<const char*>(png_get_error_ptr(png)), message);
    }

    // The background chunk's colour in the 8 bits per channel the decoded rows have.
    void PngBackground(png_structp png, png_infop info, unsigned char* background)
    {
        png_color_16p colour;
        if (!png_get_bKGD(png, info, &colour))
            return;
        const png_uint_16 channels[3] = {colour->red, colour->green, colour->blue};
        int depth = png_get_bit_depth(png, info);
        bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
        for (int i = 0; i < 3; i++)
        {
            unsigned value = channels[i];
            if (!palette && depth == 16)
                value >>= 8;
            else if (!palette && depth < 8)
                value = value * 255 / ((1u << depth) - 1);
            background[i] = static_cast<unsigned char>(value);
        }
    }
}

cRTga* RShellReadBmp(const void* data, uint32_t length, const char* name)
{
    const uint8_t* file = static_cast<const uint8_t*>(data);
    if (!file || length < kBmpFileHeader + kBmpInfoHeader || file[0] != 'B' || file[1] != 'M')
    {
        RShellWarning("BMP : %s is not a BMP picture", name);
        return nullptr;
    }
    uint32_t offset = Read32(file + 10);
    uint32_t infoSize = Read32(file + 14);
    int64_t width = int32_t(Read32(file + 18));
    int64_t height = int32_t(Read32(file + 22));
    int bits = Read16(file + 28);
    uint32_t compression = Read32(file + 30);
    if (infoSize < kBmpInfoHeader || compression != 0 || (bits != 24 && bits != 32))
    {
        RShellWarning("BMP : %s is not an uncompressed 24- or 32-bit picture (%i bits, compression %u)", name, bits,
                      compression);
        return nullptr;
    }
    // Rows must be stored bottom row first (a positive height).
    if (!RShellTgaFits(width, height, 32))
    {
        RShellWarning("BMP : %s has an unusable size (%lld x %lld)", name, static_cast<long long>(width),
                      static_cast<long long>(height));
        return nullptr;
    }
    int bytesPerPixel = bits / 8;
    uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    uint64_t stride = (rowBytes + 3) & ~uint64_t(3);
    // The last row may lack its padding; every pixel must be there.
    if (offset < kBmpFileHeader + infoSize || offset + stride * uint64_t(height - 1) + rowBytes > length)
    {
        RShellWarning("BMP : %s is cut short or its pixels lie outside it", name);
        return nullptr;
    }

    cRTga* picture = RShellNewTga(int(width), int(height), 32);
    if (!picture)
        return nullptr;
    uint8_t* out = picture->Pixels();
    for (int64_t y = 0; y < height; y++)
    {
        const uint8_t* in = file + offset + stride * uint64_t(y);
        for (int64_t x = 0; x < width; x++, in += bytesPerPixel, out += 4)
        {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = bits == 32 ? in[3] : 255;
        }
    }
    return picture;
}

cRTga* RShellLoadBmp(const char* path)
{
    uint32_t length = 0;
    void* data = RShellLoadFileAlloc(path, &length);
    if (!data)
        return nullptr;
    cRTga* picture = RShellReadBmp(data, length, path);
    RShellFree(data);
    return picture;
}

namespace
{
    // Where a JPEG or PNG reader takes its bytes from: an open file, or a block in memory
    // (the archive unpacker decodes entries where they lie, without temporary files).
    struct cRPictureSource
    {
        FILE* m_File;
        const uint8_t* m_Data;
        uint32_t m_Length;     // bytes in memory, or the length of the file
        uint32_t m_Position;   // of the next byte in memory
        const char* m_Name;    // for the warnings
    };

    // A file source's length is the file's, for the checks of its header against it.
    cRPictureSource FileSource(FILE* file, const char* path)
    {
        long length = RShellOpenFileSize(file);
        return {file, nullptr, length > 0 && length <= long(UINT32_MAX) ? uint32_t(length) : 0, 0, path};
    }

    cRPictureSource MemorySource(const void* data, uint32_t length, const char* name)
    {
        return {nullptr, static_cast<const uint8_t*>(data), data ? length : 0, 0, name};
    }

    void AttachJpeg(jpeg_decompress_struct* decoder, cRPictureSource* source)
    {
        if (source->m_File)
            jpeg_stdio_src(decoder, source->m_File);
        else
            jpeg_mem_src(decoder, source->m_Data, source->m_Length);
    }

    // The whole JPEG, see RShellLoadJpeg; the caller opens and closes a file source.
    unsigned char* DecodeJpeg(cRPictureSource* source, int* width, int* height)
    {
        *width = 0;
        *height = 0;
        const char* name = source->m_Name;
        jpeg_decompress_struct decoder;
        cRJpegError error;
        unsigned char* volatile buffer = nullptr;
        InstallJpegErrors(&decoder, &error, name);
        if (setjmp(error.m_Jump))
        {
            jpeg_destroy_decompress(&decoder);
            free(buffer);
            return nullptr;
        }
        jpeg_create_decompress(&decoder);
        AttachJpeg(&decoder, source);
        jpeg_read_header(&decoder, TRUE);
        // The archive unpacker turns the result into a 32-bit picture.
        if (!RShellTgaFits(decoder.image_width, decoder.image_height, 32))
        {
            RShellWarning("JPEG : %s has an unusable size (%u x %u)", name, decoder.image_width, decoder.image_height);
            longjmp(error.m_Jump, 1);
        }
        if (uint64_t(decoder.image_width) * decoder.image_height > kJpegPixelsPerByte * source->m_Length)
        {
            RShellWarning("JPEG : %s claims %u x %u pixels, more than its %u bytes can hold", name,
                          decoder.image_width, decoder.image_height, source->m_Length);
            longjmp(error.m_Jump, 1);
        }
        jpeg_start_decompress(&decoder);
        int components = decoder.output_components;
        if (components != 3 && components != 1)
        {
            RShellWarning("JPEG : %s has %i colour components; only colour and grey pictures are read", name,
                          components);
            longjmp(error.m_Jump, 1);
        }
        size_t stride = size_t(decoder.output_width) * 3;
        buffer = static_cast<unsigned char*>(malloc(stride * decoder.output_height));
        if (!buffer)
        {
            RShellWarning("JpegFile :\nOut of memory");
            longjmp(error.m_Jump, 1);
        }
        while (decoder.output_scanline < decoder.output_height)
        {
            unsigned char* row = buffer + stride * decoder.output_scanline;
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&decoder, rows, 1);
            // A grey line was read into the start of its row; spread it from the end so no
            // byte is overwritten before it is used.
            if (components == 1)
                for (int x = int(decoder.output_width) - 1; x >= 0; x--)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
        }
        jpeg_finish_decompress(&decoder);
        if (error.m_Manager.num_warnings > 0)
            longjmp(error.m_Jump, 1);
        *width = int(decoder.output_width);
        *height = int(decoder.output_height);
        jpeg_destroy_decompress(&decoder);
        return buffer;
    }

    bool JpegSize(cRPictureSource* source, int* width, int* height)
    {
        *width = 0;
        *height = 0;
        jpeg_decompress_struct decoder;
        cRJpegError error;
        InstallJpegErrors(&decoder, &error, source->m_Name);
        if (setjmp(error.m_Jump))
        {
            jpeg_destroy_decompress(&decoder);
            return false;
        }
        jpeg_create_decompress(&decoder);
        AttachJpeg(&decoder, source);
        jpeg_read_header(&decoder, TRUE);
        *width = int(decoder.image_width);
        *height = int(decoder.image_height);
        jpeg_destroy_decompress(&decoder);
        return true;
    }

    // libpng's reader for a memory source; running out of bytes is damage.
    void ReadPngMemory(png_structp png, png_bytep out, png_size_t length)
    {
        cRPictureSource* source = static_cast<cRPictureSource*>(png_get_io_ptr(png));
        if (length > source->m_Length - source->m_Position)
            png_error(png, "the picture is cut short");
        memcpy(out, source->m_Data + source->m_Position, length);
        source->m_Position += uint32_t(length);
    }

    // Reads and checks the 8-byte signature from the source's current place.
    bool PngSignature(cRPictureSource* source)
    {
        png_byte signature[8];
        if (source->m_File)
        {
            if (fread(signature, 1, 8, source->m_File) != 8)
                return false;
        }
        else
        {
            if (source->m_Length - source->m_Position < 8)
                return false;
            memcpy(signature, source->m_Data + source->m_Position, 8);
            source->m_Position += 8;
        }
        return png_sig_cmp(signature, 0, 8) == 0;
    }

    uint32_t Big32(const uint8_t* p)
    {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }

    // The chunks the quick reader passes over: they change no pixel of its pictures.
    bool QuietPngChunk(const uint8_t* type)
    {
        static const char* const kQuiet[] = {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"};
        for (const char* quiet : kQuiet)
            if (memcmp(type, quiet, 4) == 0)
                return true;
        return false;
    }

    // Undoes the rows' filters in place: the buffer holds each row as its filter's byte and
    // stride bytes, and ends with the rows alone, each moved down to its place. A row's
    // bytes are read before its place takes them, and the row above is already in its own.
    // False for a filter PNG does not have.
    bool UnfilterPng(uint8_t* buffer, uint32_t height, size_t stride, size_t step)
    {
        for (uint32_t y = 0; y < height; y++)
        {
            const uint8_t* in = buffer + (stride + 1) * y + 1;
            uint8_t* out = buffer + stride * y;
            const uint8_t* up = y > 0 ? out - stride : nullptr;
            size_t first = step < stride ? step : stride;   // the bytes with no pixel to their left
            switch (in[-1])
            {
            case 0: memmove(out, in, stride); break;
            case 1:
                memmove(out, in, first);
                for (size_t i = first; i < stride; i++)
                    out[i] = uint8_t(in[i] + out[i - step]);
                break;
            case 2:
                if (up)
                    for (size_t i = 0; i < stride; i++)
                        out[i] = uint8_t(in[i] + up[i]);
                else
                    memmove(out, in, stride);
                break;
            case 3:
                for (size_t i = 0; i < stride; i++)
                {
                    unsigned left = i >= step ? out[i - step] : 0;
                    unsigned above = up ? up[i] : 0;
                    out[i] = uint8_t(in[i] + ((left + above) >> 1));
                }
                break;
            case 4:
                for (size_t i = 0; i < stride; i++)
                {
                    int a = i >= step ? out[i - step] : 0;
                    int b = up ? up[i] : 0;
                    int c = up && i >= step ? up[i - step] : 0;
                    int p = a + b - c;
                    int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
                    out[i] = uint8_t(in[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
                }
                break;
            default: return false;
            }
        }
        return true;
    }

    // The PNG after its signature, see RShellLoadPng. With data null only the header is
    // read: the size and channels the rows would have.
    int DecodePng(cRPictureSource* source, unsigned char** data, int* width, int* height, int* channels,
                  unsigned char* background)
    {
        const char* name = source->m_Name;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(name), PngError, PngWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info)
        {
            RShellWarning("PNG : no memory to read %s", name);
            png_destroy_read_struct(&png, nullptr, nullptr);
            return 0;
        }
        unsigned char* volatile rows = nullptr;
        png_bytep* volatile rowTable = nullptr;
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            free(rows);
            free(rowTable);
            return 0;
        }
        if (source->m_File)
            png_init_io(png, source->m_File);
        else
            png_set_read_fn(png, source, ReadPngMemory);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, RTGA_DIMENSION_MAX, RTGA_DIMENSION_MAX);
        // The game wants the pixels, their background and gamma only: every other side chunk
        // (a text claiming gigabytes among them) is skipped unread, and none of the kept ones
        // is given more than a little memory.
        static const png_byte kKept[] = {'b', 'K', 'G', 'D', 0, 'g', 'A', 'M', 'A', 0};
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kKept, int(sizeof kKept / 5));
        png_set_chunk_malloc_max(png, RPICTURE_PNG_CHUNK_MAX);
        png_read_info(png, info);

        png_set_strip_16(png);
        png_set_expand(png);   // palette to RGB, grey of 1, 2 or 4 bits to 8, transparency to alpha
        png_set_gray_to_rgb(png);
        // The background is reported, not blended in: blending would drop the alpha channel.
        if (background)
            PngBackground(png, info, background);
        double gamma;
        if (png_get_gAMA(png, info, &gamma))
            png_set_gamma(png, 2.2, gamma);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);

        png_uint_32 w = png_get_image_width(png, info);
        png_uint_32 h = png_get_image_height(png, info);
        int c = png_get_channels(png, info);
        size_t rowBytes = png_get_rowbytes(png, info);
        if ((c != 3 && c != 4) || rowBytes != size_t(w) * c || !RShellTgaFits(w, h, c * 8))
        {
            RShellWarning("PNG : %s has an unusable layout (%u x %u, %i channels)", name, w, h, c);
            png_longjmp(png, 1);
        }
        if (data)
        {
            rows = static_cast<unsigned char*>(malloc(rowBytes * h));
            rowTable = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * h));
            if (!rows || !rowTable)
            {
                RShellWarning("PNG : no memory to read %s", name);
                png_longjmp(png, 1);
            }
            for (png_uint_32 y = 0; y < h; y++)
                rowTable[y] = rows + rowBytes * y;
            png_read_image(png, rowTable);
            png_read_end(png, nullptr);
            *data = rows;
        }
        png_destroy_read_struct(&png, &info, nullptr);
        free(rowTable);

        *width = int(w);
        *height = int(h);
        *channels = c;
        return 1;
    }
}

unsigned char* RShellLoadJpeg(const char* path, int* width, int* height)
{
    *width = 0;
    *height = 0;
    FILE* file = OpenJpeg(path);
    if (!file)
        return nullptr;
    cRPictureSource source = FileSource(file, path);
    unsigned char* buffer = DecodeJpeg(&source, width, height);
    fclose(file);
    return buffer;
}

bool RShellReadJpegSize(const char* path, int* width, int* height)
{
    *width = 0;
    *height = 0;
    FILE* file = OpenJpeg(path);
    if (!file)
        return false;
    cRPictureSource source = FileSource(file, path);
    bool ok = JpegSize(&source, width, height);
    fclose(file);
    return ok;
}

unsigned char* RShellDecodeJpeg(const void* data, uint32_t length, const char* name, int* width, int* height)
{
    cRPictureSource source = MemorySource(data, length, name);
    return DecodeJpeg(&source, width, height);
}

bool RShellReadJpegSizeInMemory(const void* data, uint32_t length, const char* name, int* width, int* height)
{
    cRPictureSource source = MemorySource(data, length, name);
    return JpegSize(&source, width, height);
}

int RShellLoadPng(const char* path, unsigned char** data, int* width, int* height, int* channels,
                  unsigned char* background, long offset)
{
    free(*data);
    *data = nullptr;
    *width = 0;
    *height = 0;
    *channels = 0;
    FILE* file = OpenDiskFile(path);
    if (!file)
        return 0;
    cRPictureSource source = FileSource(file, path);
    if ((offset != 0 && fseek(file, offset, SEEK_SET) != 0) || !PngSignature(&source))
    {
        RShellWarning("PNG : %s is not a PNG picture", path);
        fclose(file);
        return 0;
    }
    int ok = DecodePng(&source, data, width, height, channels, background);
    fclose(file);
    return ok;
}

int RShellDecodePngQuickly(const void* data, uint32_t length, unsigned char** rows, int* width, int* height,
                           int* channels)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (length < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return 0;
    // First the chunks: every check value, the header first, the picture data in one run.
    uint32_t w = 0, h = 0, packed = 0, dataChunks = 0, firstData = 0;
    int c = 0;
    bool inData = false, dataDone = false;
    uint32_t at = 8;
    for (;;)
    {
        if (length - at < 12)
            return 0;
        uint32_t size = Big32(bytes + at);
        if (size > length - at - 12)
            return 0;
        const uint8_t* type = bytes + at + 4;
        const uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, size + 4) != Big32(body + size))
            return 0;
        if (at == 8)
        {
            if (memcmp(type, "IHDR", 4) != 0 || size != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0)
                return 0;
            w = Big32(body);
            h = Big32(body + 4);
            c = body[9] == 6 ? 4 : 3;
            if (!RShellTgaFits(w, h, c * 8))
                return 0;
        }
        else if (memcmp(type, "IDAT", 4) == 0)
        {
            if (dataDone || size > 0xFFFFFFFFu - packed)
                return 0;
            inData = true;
            packed += size;
            if (dataChunks++ == 0)
                firstData = at + 8;
        }
        else
        {
            dataDone = inData;
            if (memcmp(type, "IEND", 4) == 0)
                break;
            if (!QuietPngChunk(type))
                return 0;
        }
        at += 12 + size;
    }
    if (packed == 0)
        return 0;

    size_t stride = size_t(w) * c;
    size_t filteredSize = (stride + 1) * h;
    // Deflate makes at most about 1,032 bytes of each: rows that the data cannot fill are
    // not asked of memory here.
    if (filteredSize / 1100 > packed)
        return 0;
    // Picture data in one chunk is inflated where it lies; in several, joined first.
    uint8_t* joined = dataChunks > 1 ? static_cast<uint8_t*>(malloc(packed)) : nullptr;
    uint8_t* out = static_cast<uint8_t*>(malloc(filteredSize));
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    bool ok = (joined || dataChunks == 1) && out && inflater;
    if (ok && joined)
    {
        uint32_t joinedAt = 0;
        for (at = 8; joinedAt < packed;)
        {
            uint32_t size = Big32(bytes + at);
            if (memcmp(bytes + at + 4, "IDAT", 4) == 0)
            {
                memcpy(joined + joinedAt, bytes + at + 8, size);
                joinedAt += size;
            }
            at += 12 + size;
        }
    }
    if (ok)
    {
        size_t got = 0;
        ok = libdeflate_zlib_decompress(inflater, joined ? joined : bytes + firstData, packed, out, filteredSize,
                                        &got) == LIBDEFLATE_SUCCESS &&
             got == filteredSize && UnfilterPng(out, h, stride, size_t(c));
    }
    if (inflater)
        libdeflate_free_decompressor(inflater);
    free(joined);
    if (!ok)
    {
        free(out);
        return 0;
    }
    // The rows take the buffer's first bytes: the filters' bytes are handed back.
    if (uint8_t* fitted = static_cast<uint8_t*>(realloc(out, stride * h)))
        out = fitted;
    *rows = out;
    *width = int(w);
    *height = int(h);
    *channels = c;
    return 1;
}

int RShellDecodePng(const void* data, uint32_t length, const char* name, unsigned char** rows, int* width,
                    int* height, int* channels)
{
    free(*rows);
    *rows = nullptr;
    *width = 0;
    *height = 0;
    *channels = 0;
    if (RShellDecodePngQuickly(data, length, rows, width, height, channels))
        return 1;
    cRPictureSource source = MemorySource(data, length, name);
    if (!PngSignature(&source))
    {
        RShellWarning("PNG : %s is not a PNG picture", name);
        return 0;
    }
    return DecodePng(&source, rows, width, height, channels, nullptr);
}

bool RShellReadPngSizeInMemory(const void* data, uint32_t length, const char* name, int* width, int* height,
                               int* channels)
{
    *width = 0;
    *height = 0;
    *channels = 0;
    cRPictureSource source = MemorySource(data, length, name);
    if (!PngSignature(&source))
    {
        RShellWarning("PNG : %s is not a PNG picture", name);
        return false;
    }
    return DecodePng(&source, nullptr, width, height, channels, nullptr) == 1;
}
