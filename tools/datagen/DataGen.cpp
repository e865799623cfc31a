/*
 * Turns the manifest into the game's data files and the packer's manifest that names them. DataGen
 * reads the whole list first, then takes the entries in order, finding what to make by name
 * through the recipe lookups and stopping at the first failure. Speech is only gathered in that
 * loop and spoken in one call after it. The packer's manifest is built up in memory and written
 * last, so a run that fails earlier leaves the old one untouched.
 */
#include "DataGen.h"

#include "Canvas.h"
#include "Recipes.h"
#include "Sound.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
    // Only s is lowered, so tail has to be given in lower case: PIC.TGA ends with ".tga", but
    // nothing ends with ".TGA".
    bool EndsWith(const std::string& s, const char* tail)
    {
        std::string t(tail);
        if (s.size() < t.size())
            return false;
        for (size_t i = 0; i < t.size(); i++)
            if (tolower((unsigned char)s[s.size() - t.size() + i]) != t[i])
                return false;
        return true;
    }

    bool MakeParent(const fs::path& path, std::string* error)
    {
        std::error_code code;
        // The error_code form reports trouble without throwing; a folder that already exists is no
        // error.
        fs::create_directories(path.parent_path(), code);
        if (code)
        {
            *error = "cannot make the folder " + path.parent_path().string();
            return false;
        }
        return true;
    }

    // The font tool writes uncompressed 32-bit TGA; the packer takes pictures as PNG.
    bool TgaToCanvas(const std::string& path, cCanvas* out, std::string* error)
    {
        std::ifstream file(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A TGA header is 18 bytes: type 2 at byte 2 is uncompressed colour, and byte 16 holds the
        // bits per pixel. A file that cannot be opened gives no bytes and ends here too; the size
        // is tested first so that the other two reads stay in range.
        if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32)
        {
            *error = path + " is not an uncompressed 32-bit TGA";
            return false;
        }
        // Sizes are stored low byte first: 128 and 2 give 128 + 512 = 640.
        int width = bytes[12] | (bytes[13] << 8), height = bytes[14] | (bytes[15] << 8);
        // Byte 0 is the length of an ID text between the header and the pixels.
        size_t start = 18 + bytes[0];
        if (bytes.size() < start + size_t(width) * size_t(height) * 4)
        {
            *error = path + " is cut short";
            return false;
        }
        // With this bit clear the rows are stored bottom first, so in a picture 64 high, stored
        // row 0 goes to row 63.
        bool topFirst = (bytes[17] & 0x20) != 0;
        *out = cCanvas(width, height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                // Pixels are stored as blue, green, red, alpha, hence the swapped indices.
                const unsigned char* p = &bytes[start + (size_t(y) * size_t(width) + size_t(x)) * 4];
                out->At(x, topFirst ? y : height - 1 - y) = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
            }
        return true;
    }
}

bool ReadDataManifest(const std::string& path, std::vector<cDataEntry>* entries, std::string* error)
{
    std::ifstream file(path);
    if (!file)
    {
        *error = "cannot read " + path;
        return false;
    }
    static const std::set<std::string> kinds = {"sfx", "speech", "music", "picture", "font", "text"};
    std::set<std::string> names;
    std::string line;
    int number = 0;
    entries->clear();
    while (std::getline(file, line))
    {
        number++;
        // With no '#' find returns npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        cDataEntry entry;
        entry.m_Line = number;
        if (!(words >> entry.m_Kind))
            continue;
        std::string where = path + " line " + std::to_string(number) + ": ";
        if (!kinds.count(entry.m_Kind))
        {
            *error = where + "unknown kind \"" + entry.m_Kind + "\"";
            return false;
        }
        if (!(words >> entry.m_Name))
        {
            *error = where + "no name";
            return false;
        }
        // One set serves every kind, so a sound and a picture cannot share a name either and
        // overwrite each other's file.
        if (!names.insert(entry.m_Name).second)
        {
            *error = where + entry.m_Name + " is listed twice";
            return false;
        }
        std::string field;
        while (words >> field)
        {
            // usage= may stand anywhere after the name, and the last one wins; text that is not a
            // number gives 0. Other fields keep their order, each with a space in front, so they
            // can be added straight to the packer's line.
            if (field.rfind("usage=", 0) == 0)
                entry.m_Usage = atoi(field.c_str() + 6);
            else
                entry.m_PackFields += " " + field;
        }
        entries->push_back(entry);
    }
    return true;
}

bool DataGen(const cDataGenOptions& options, std::string* error)
{
    std::vector<cDataEntry> entries;
    if (!ReadDataManifest(options.m_Manifest, &entries, error))
        return false;
    cLettering book(options.m_Font), bold(options.m_BoldFont);
    if (!book.Ok() || !bold.Ok())
    {
        *error = book.Ok() ? bold.Error() : book.Error();
        return false;
    }
    cDrawContext context{&book, &bold};
    fs::path folder(options.m_Folder);
    std::ostringstream pack;
    pack << "# Made by datagen from " << options.m_Manifest << "\n";
    std::vector<std::string> speechTexts, speechPaths;
    for (const cDataEntry& entry : entries)
    {
        std::string where = options.m_Manifest + " line " + std::to_string(entry.m_Line) + ": ";
        fs::path target = folder / entry.m_Name;
        if (!MakeParent(target, error))
            return false;
        std::string source = entry.m_Name;
        if (entry.m_Kind == "sfx")
        {
            std::vector<cVoice> voices;
            if (!SfxRecipe(entry.m_Name, &voices))
            {
                *error = where + "no sound is made for " + entry.m_Name;
                return false;
            }
            if (!WriteWav(target.string(), SynthVoices(voices, DATAGEN_SFX_RATE, 0.85f), DATAGEN_SFX_RATE, error))
                return false;
        }
        else if (entry.m_Kind == "speech")
        {
            const cSpeechRecipe* recipe = FindSpeechRecipe(entry.m_Name);
            if (!recipe)
            {
                *error = where + "nothing is spoken for " + entry.m_Name;
                return false;
            }
            // Text and path go in together, so equal indices belong to one entry when Speak gets
            // both lists.
            speechTexts.push_back(recipe->m_Text);
            speechPaths.push_back(target.string());
        }
        else if (entry.m_Kind == "text")
        {
            const cTextRecipe* recipe = FindTextRecipe(entry.m_Name);
            if (!recipe)
            {
                *error = where + "no text is written for " + entry.m_Name;
                return false;
            }
            std::ofstream out(target, std::ios::binary);
            out << recipe->m_Text();
            // Closing first writes out what is buffered, so the test below also catches a failure
            // then.
            out.close();
            if (!out)
            {
                *error = "cannot write " + target.string();
                return false;
            }
        }
        else if (entry.m_Kind == "music")
        {
            const cMusicRecipe* recipe = FindMusicRecipe(entry.m_Name);
            std::vector<float> left, right;
            if (!recipe)
            {
                *error = where + "no music is made for " + entry.m_Name;
                return false;
            }
            if (!SynthMusic(recipe->m_Style, recipe->m_Bpm, &left, &right, error) ||
                !WriteMp3(target.string(), left, right, DATAGEN_MUSIC_RATE, error))
                return false;
        }
        else
        {
            cCanvas canvas(1, 1);
            if (entry.m_Kind == "font")
            {
                if (!TgaToCanvas((fs::path(options.m_BuiltData) / entry.m_Name).string(), &canvas, error))
                    return false;
            }
            else
            {
                const cPictureRecipe* recipe = FindPictureRecipe(entry.m_Name);
                if (!recipe)
                {
                    *error = where + "no picture is drawn for " + entry.m_Name;
                    return false;
                }
                canvas = cCanvas(recipe->m_Width, recipe->m_Height);
                recipe->m_Draw(canvas, context);
            }
            // Usages 3 and 4 matter only for a .tga name: a.tga with usage 3 is written as
            // a.tga.jpg, with usage 0 as a.tga.png. A name already ending in .jpg is written as
            // JPEG whatever its usage.
            bool jpeg = entry.m_Usage == 3 || entry.m_Usage == 4;
            bool tga = EndsWith(entry.m_Name, ".tga");
            if (tga)
                source = entry.m_Name + (jpeg ? ".jpg" : ".png");
            std::string path = (folder / source).string();
            bool ok = EndsWith(source, ".jpg") ? canvas.WriteJpeg(path, 92, error)
                                               : canvas.WritePng(path, false, error);
            if (!ok)
                return false;
        }
        // A line is usage, name, the made file only where it differs, then the packer fields, such
        // as "3 a.tga a.tga.jpg".
        pack << entry.m_Usage << " " << entry.m_Name;
        if (source != entry.m_Name)
            pack << " " << source;
        pack << entry.m_PackFields << "\n";
    }
    if (!Speak(speechTexts, speechPaths, DATAGEN_SFX_RATE, error))
        return false;
    std::ofstream out(options.m_PackManifest);
    out << pack.str();
    out.close();
    if (!out)
    {
        *error = "cannot write " + options.m_PackManifest;
        return false;
    }
    return true;
}

int DataGenMain(int argc, char** argv)
{
    if (argc != 7)
    {
        fprintf(stderr, "usage: datagen MANIFEST FONT BOLDFONT BUILTDATA FOLDER PACKMANIFEST\n");
        return 1;
    }
    // The arguments fill the struct in the order of its fields, so the two orders have to change
    // together.
    cDataGenOptions options{argv[1], argv[2], argv[3], argv[4], argv[5], argv[6]};
    std::string error;
    if (!DataGen(options, &error))
    {
        fprintf(stderr, "datagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
