#pragma once
// datpack: packs a folder of game data into the shipped archive "Quandrelix2.dam" that the
// game unpacks on its first run (the encoding is described in shell/RUnpack.h).
//
//   datpack [-order DatOrder.bin] MANIFEST FOLDER OUTPUT
//
// reads the manifest, takes each entry's bytes from FOLDER and writes OUTPUT (through a
// temporary file, so a failed run leaves an old archive whole). With -order the entries are
// laid out in the order a build-order run of the game recorded ("DatOrder.bin", made from
// an archive packed from the same manifest); otherwise in manifest order. Exit code 0 when
// packed, 1 after a message on standard error.
//
// The manifest is text, one entry per line; blank lines and everything after '#' are
// ignored; fields are separated by blanks (names hold none):
//
//   USAGE NAME [SOURCE] [alpha=N] [mask=PNG] [size=N] [memory]
//
//   USAGE   0 data; 1 a file also written to the disk on unpacking when missing; 2 a
//           folder created on unpacking (no source); 3 a picture stored as a JPEG; 4 a
//           picture stored as a JPEG with alpha; 7 a placeholder the game fills in later.
//   NAME    the name the game loads, '/' between folders ("Sprites/Debug.tga"); stored
//           upper case with '\' as the archive's listings expect.
//   SOURCE  the file under FOLDER whose bytes are stored; NAME itself when left out.
//           Names whose extension begins with TGA are pictures: their source is a JPEG for
//           usages 3 and 4 and a PNG (RGB or RGBA) for the others. Pictures are checked
//           by decoding them.
//   alpha=N usage 4: the alpha (0 to 255) of every pixel; 255 when left out.
//   mask=F  usage 4: a PNG with an alpha channel of the picture's size under FOLDER; the
//           picture takes its alpha. It is packed as a usage-6 entry right after the
//           picture, named F.
//   size=N  usage 7: the bytes to reserve (zeros); without it the source's bytes are kept.
//   memory  the game keeps a copy of the entry in memory for the whole run.
//
// Example:
//   2 Levels
//   1 Levels/Readme.txt
//   0 Sounds/Click.wav
//   3 Logos/CompanyLogo.tga Logos/CompanyLogo.jpg
//   4 Sprites/Glow.tga Sprites/Glow.jpg alpha=128
//   4 Sprites/Star.tga Sprites/Star.jpg mask=Sprites/StarAlpha.png
//   0 Sprites/Debug.tga Sprites/Debug.png memory
//   7 Data/Moon.tga size=65554

#include <string>

struct cDatPackOptions
{
    std::string m_Manifest;
    std::string m_Folder;
    std::string m_Output;
    std::string m_Order;   // empty: manifest order
};

// Packs the archive; false with the reason (naming the manifest line where there is one)
// in *error, and OUTPUT left as it was.
bool DatPack(const cDatPackOptions& options, std::string* error);

// The command line above; gives the exit code.
int DatPackMain(int argc, char** argv);
