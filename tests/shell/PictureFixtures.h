#pragma once
// Small picture files made by the tests themselves: BMP bytes written by hand, JPEG and
// PNG through libjpeg's and libpng's writers, and a temporary working folder to put them in.

#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace fixtures
{
    using Bytes = std::vector<uint8_t>;

    // A fresh folder that becomes the working folder for the life of the object.
    class WorkingFolder
    {
    public:
        WorkingFolder()
        {
            char pattern[] = "/tmp/qx-pictures-XXXXXX";
            m_Path = mkdtemp(pattern);
            m_Before = std::filesystem::current_path();
            std::filesystem::current_path(m_Path);
        }
        ~WorkingFolder()
        {
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Path);
        }
        void Write(const std::string& name, const Bytes& bytes) const
        {
            std::filesystem::path path = m_Path / name;
            std::filesystem::create_directories(path.parent_path());
            FILE* file = fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }

    private:
        std::filesystem::path m_Path;
        std::filesystem::path m_Before;
    };

    inline Bytes ReadFile(const std::string& path)
    {
        Bytes bytes;
        FILE* file = fopen(path.c_str(), "rb");
        if (!file)
            return bytes;
        int c;
        while ((c = fgetc(file)) != EOF)
            bytes.push_back(uint8_t(c));
        fclose(file);
        return bytes;
    }

    inline void Put16(Bytes& b, size_t at, uint32_t v)
    {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    inline void Put32(Bytes& b, size_t at, uint32_t v)
    {
        Put16(b, at, v & 0xFFFF);
        Put16(b, at + 2, v >> 16);
    }

    // A BMP with the Windows information header; pixel(x, y) gives B, G, R, A for stored row y
    // (0 = the first row in the file). Padding bytes are 0xEE so a reader that takes them as
    // pixels shows it.
    inline Bytes MakeBmp(int width, int height, int bits, const std::function<uint32_t(int, int)>& pixel)
    {
        int bytesPerPixel = bits / 8;
        int stride = (width * bytesPerPixel + 3) & ~3;
        Bytes b(54 + size_t(stride) * height, 0xEE);
        b[0] = 'B';
        b[1] = 'M';
        Put32(b, 2, uint32_t(b.size()));
        Put32(b, 6, 0);
        Put32(b, 10, 54);
        Put32(b, 14, 40);
        Put32(b, 18, uint32_t(width));
        Put32(b, 22, uint32_t(height));
        Put16(b, 26, 1);
        Put16(b, 28, uint32_t(bits));
        for (size_t i = 30; i < 54; i++)
            b[i] = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                uint32_t bgra = pixel(x, y);
                uint8_t* p = &b[54 + size_t(y) * stride + size_t(x) * bytesPerPixel];
                for (int c = 0; c < bytesPerPixel; c++)
                    p[c] = uint8_t(bgra >> (8 * c));
            }
        return b;
    }

    // A JPEG of the given components (1 grey, 3 colour, 4 CMYK); pixel(x, y) gives the
    // components of row y from the top, first component in the low byte.
    inline Bytes MakeJpeg(int width, int height, int components, const std::function<uint32_t(int, int)>& pixel,
                          int quality = 100)
    {
        jpeg_compress_struct encoder;
        jpeg_error_mgr error;
        encoder.err = jpeg_std_error(&error);
        jpeg_create_compress(&encoder);
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&encoder, &out, &outSize);
        encoder.image_width = width;
        encoder.image_height = height;
        encoder.input_components = components;
        encoder.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
        jpeg_set_defaults(&encoder);
        jpeg_set_quality(&encoder, quality, TRUE);
        jpeg_start_compress(&encoder, TRUE);
        std::vector<unsigned char> row(size_t(width) * components);
        while (encoder.next_scanline < encoder.image_height)
        {
            for (int x = 0; x < width; x++)
                for (int c = 0; c < components; c++)
                    row[size_t(x) * components + c] = uint8_t(pixel(x, int(encoder.next_scanline)) >> (8 * c));
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&encoder, rows, 1);
        }
        jpeg_finish_compress(&encoder);
        jpeg_destroy_compress(&encoder);
        Bytes bytes(out, out + outSize);
        free(out);
        return bytes;
    }

    // The start-of-frame marker's height and width fields in a JPEG.
    inline size_t FrameSizeAt(const Bytes& b)
    {
        for (size_t i = 0; i + 9 < b.size(); i++)
            if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC1 || b[i + 1] == 0xC2))
                return i + 5;
        return 0;
    }

    inline void SetFrameSize(Bytes& b, int width, int height)
    {
        size_t at = FrameSizeAt(b);
        ASSERT_NE(at, 0u);
        b[at] = uint8_t(height >> 8);
        b[at + 1] = uint8_t(height);
        b[at + 2] = uint8_t(width >> 8);
        b[at + 3] = uint8_t(width);
    }

    struct PngLayout
    {
        int m_ColourType;    // PNG_COLOR_TYPE_...
        int m_BitDepth;
        bool m_Interlaced;
        std::vector<png_color> m_Palette;
        std::vector<png_byte> m_PaletteAlpha;   // a transparency chunk for palette pictures
        bool m_HasBackground;
        png_color_16 m_Background;
        double m_Gamma;   // 0: no gamma chunk
        int m_Filters = 0;            // png_set_filter's choice of row filters; 0: the library's own
        size_t m_DataChunk = 0;       // picture data in chunks of at most this many bytes; 0: the library's
        bool m_Text = false;          // a text chunk after the header
        bool m_BlackIsClear = false;  // a colour picture's transparency chunk: black is see-through
    };

    inline void AppendPng(png_structp png, png_bytep data, png_size_t length)
    {
        Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }
    inline void FlushPng(png_structp) {}

    // A PNG whose samples come from sample(x, y, channel) for rows from the top (values of
    // the layout's bit depth: palette indices, grey, or 16-bit samples).
    inline Bytes MakePng(int width, int height, const PngLayout& layout,
                         const std::function<unsigned(int, int, int)>& sample)
    {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendPng, FlushPng);
        png_set_IHDR(png, info, width, height, layout.m_BitDepth, layout.m_ColourType,
                     layout.m_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!layout.m_Palette.empty())
            png_set_PLTE(png, info, layout.m_Palette.data(), int(layout.m_Palette.size()));
        if (!layout.m_PaletteAlpha.empty())
            png_set_tRNS(png, info, layout.m_PaletteAlpha.data(), int(layout.m_PaletteAlpha.size()), nullptr);
        if (layout.m_HasBackground)
            png_set_bKGD(png, info, &layout.m_Background);
        if (layout.m_Gamma != 0)
            png_set_gAMA(png, info, layout.m_Gamma);
        if (layout.m_BlackIsClear)
        {
            png_color_16 black = {};
            png_set_tRNS(png, info, nullptr, 0, &black);
        }
        png_text text = {};
        if (layout.m_Text)
        {
            text.compression = PNG_TEXT_COMPRESSION_NONE;
            text.key = const_cast<char*>("Comment");
            text.text = const_cast<char*>("made for a test");
            png_set_text(png, info, &text, 1);
        }
        if (layout.m_Filters != 0)
            png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.m_Filters);
        if (layout.m_DataChunk != 0)
            png_set_compression_buffer_size(png, layout.m_DataChunk);
        png_write_info(png, info);

        int channels = png_get_channels(png, info);
        int depth = layout.m_BitDepth;
        size_t rowBytes = png_get_rowbytes(png, info);
        std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes, 0));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                for (int c = 0; c < channels; c++)
                {
                    unsigned v = sample(x, y, c);
                    size_t bit = (size_t(x) * channels + c) * depth;
                    if (depth == 16)
                    {
                        rows[y][bit / 8] = png_byte(v >> 8);
                        rows[y][bit / 8 + 1] = png_byte(v);
                    }
                    else if (depth == 8)
                        rows[y][bit / 8] = png_byte(v);
                    else
                        rows[y][bit / 8] |= png_byte(v << (8 - depth - bit % 8));
                }
        std::vector<png_bytep> table(height);
        for (int y = 0; y < height; y++)
            table[y] = rows[y].data();
        png_write_image(png, table.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }

    // The tracked blocks a test leaves behind show up as a higher count.
    inline int TrackedBlocks() { return gMemoryStack.m_Count; }

    // A tracked picture filled by pixel(x, y) (B, G, R, A in the low bytes upward).
    inline cRTga* MakeTga(int width, int height, int bits, const std::function<uint32_t(int, int)>& pixel)
    {
        cRTga* picture = RShellNewTga(width, height, bits);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                uint8_t* p = picture->Pixels() + (size_t(y) * width + x) * (bits / 8);
                uint32_t v = pixel(x, y);
                for (int c = 0; c < bits / 8; c++)
                    p[c] = uint8_t(v >> (8 * c));
            }
        return picture;
    }

    // B, G, R, A of pixel (x, y) of a picture, low byte blue.
    inline uint32_t Bgra(const cRTga* picture, int x, int y)
    {
        int step = picture->Bits() / 8;
        const uint8_t* p = picture->Pixels() + (size_t(y) * picture->Width() + x) * step;
        uint32_t v = 0;
        for (int c = 0; c < step; c++)
            v |= uint32_t(p[c]) << (8 * c);
        return v;
    }

    inline uint32_t Pack(unsigned b, unsigned g, unsigned r, unsigned a = 0)
    {
        return b | (g << 8) | (r << 16) | (a << 24);
    }
}
