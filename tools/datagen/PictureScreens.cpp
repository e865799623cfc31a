#include "PictureKit.h"
#include "Recipes.h"

// Pictures of the front-end, editor and other screens' own pictures.
void AddScreenPictures(std::vector<cPictureRecipe>& rows)
{
    (void)rows;
}
