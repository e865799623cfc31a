#include "PictureKit.h"
#include "Recipes.h"

// Pictures of the fixed sprite slots and the GUI pictures they name.
void AddSpritePictures(std::vector<cPictureRecipe>& rows)
{
    (void)rows;
}
