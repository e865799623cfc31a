#include "PictureKit.h"
#include "Recipes.h"

// Pictures of models, world materials, scenery items and backdrops.
void AddWorldPictures(std::vector<cPictureRecipe>& rows)
{
    (void)rows;
}
