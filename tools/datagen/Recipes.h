#pragma once
// What each generated file is made of, found by the name the game loads.

#include "Canvas.h"
#include "Sound.h"

#include <functional>
#include <string>
#include <vector>

struct cDrawContext
{
    cLettering* m_Book;   // DejaVu Sans
    cLettering* m_Bold;   // DejaVu Sans Bold
};

struct cPictureRecipe
{
    std::string m_Name;
    int m_Width, m_Height;
    std::function<void(cCanvas& canvas, cDrawContext& context)> m_Draw;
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

struct cTextRecipe
{
    const char* m_Name;
    std::string (*m_Text)();   // the file's bytes
};

// Each family of pictures adds its recipes to the one list: the start-up pictures
// (PictureRecipes.cpp), the fixed sprite slots (PictureSprites.cpp), the models, worlds,
// scenery and backdrops (PictureWorld.cpp) and the pictures of the other screens
// (PictureScreens.cpp).
void AddStartupPictures(std::vector<cPictureRecipe>& rows);
void AddSpritePictures(std::vector<cPictureRecipe>& rows);
void AddWorldPictures(std::vector<cPictureRecipe>& rows);
void AddScreenPictures(std::vector<cPictureRecipe>& rows);
// Every picture recipe, built once.
const std::vector<cPictureRecipe>& PictureRecipes();

// Null when the name has no recipe.
const cPictureRecipe* FindPictureRecipe(const std::string& name);
const cMusicRecipe* FindMusicRecipe(const std::string& name);
const cSpeechRecipe* FindSpeechRecipe(const std::string& name);
// Every text recipe (ScreenTexts.cpp); null when the name has none.
const std::vector<cTextRecipe>& TextRecipes();
const cTextRecipe* FindTextRecipe(const std::string& name);
// False when the name has no recipe.
bool SfxRecipe(const std::string& name, std::vector<cVoice>* voices);
