#pragma once
// What each generated file is made of, found by the name the game loads.

#include "Canvas.h"
#include "Sound.h"

#include <string>
#include <vector>

struct cDrawContext
{
    cLettering* m_Book;   // DejaVu Sans
    cLettering* m_Bold;   // DejaVu Sans Bold
};

struct cPictureRecipe
{
    const char* m_Name;
    int m_Width, m_Height;
    void (*m_Draw)(cCanvas& canvas, cDrawContext& context);
};

struct cMusicRecipe
{
    const char* m_Name;
    const char* m_Style;
    float m_Bpm;   // the tempo the game's beat pulse takes for the track
};

struct cSpeechRecipe
{
    const char* m_Name;
    const char* m_Text;   // espeak-ng text; [[ ]] holds phonemes
};

// Null when the name has no recipe.
const cPictureRecipe* FindPictureRecipe(const std::string& name);
const cMusicRecipe* FindMusicRecipe(const std::string& name);
const cSpeechRecipe* FindSpeechRecipe(const std::string& name);
// False when the name has no recipe.
bool SfxRecipe(const std::string& name, std::vector<cVoice>* voices);
