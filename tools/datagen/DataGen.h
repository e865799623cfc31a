#pragma once
// datagen: makes the game's shipped data and the packer's manifest for it.
//
//   datagen MANIFEST FONT BOLDFONT BUILTDATA FOLDER PACKMANIFEST
//
// reads MANIFEST (tools/GameData.manifest), makes every file it lists under FOLDER and
// writes PACKMANIFEST for datpack (tools/datpack/DatPack.h) naming those files. FONT and
// BOLDFONT are the TrueType fonts the pictures are lettered with; BUILTDATA is the folder
// the font tool wrote the font pictures to. Exit code 0 when done, 1 after a message.
//
// The manifest is text, one file per line; blank lines and everything after '#' are
// ignored:
//
//   KIND NAME [usage=N] [packer fields]
//
//   KIND    sfx     a sound effect synthesised at 32,000 Hz (WAV)
//           speech  a word or sound spoken by espeak-ng at 32,000 Hz (WAV)
//           music   a music loop (MP3)
//           picture a picture drawn by code: a ".tga" name is packed from a PNG (a JPEG
//                   for usages 3 and 4), any other name is written in its own format
//           font    a font picture made by the font tool
//           text    a text file the game reads (a shader, a help page), written as it is
//   NAME    the name the game loads; what it is made of is found by this name.
//   usage=N the packer's usage (0 when left out); the rest goes to the packer as it is.

#include <string>
#include <vector>

struct cDataEntry
{
    std::string m_Kind;
    std::string m_Name;
    int m_Usage = 0;
    std::string m_PackFields;   // what follows the name and usage, for the packer
    int m_Line = 0;
};

// False with the reason (naming the line) when the manifest cannot be read, a kind is
// unknown or a name appears twice.
bool ReadDataManifest(const std::string& path, std::vector<cDataEntry>* entries, std::string* error);

struct cDataGenOptions
{
    std::string m_Manifest;
    std::string m_Font, m_BoldFont;
    std::string m_BuiltData;
    std::string m_Folder;
    std::string m_PackManifest;
};

// Makes every file; false with the reason in *error.
bool DataGen(const cDataGenOptions& options, std::string* error);

int DataGenMain(int argc, char** argv);
