// The render-to-texture model, described in every program, so that Main's InitModel finds it in
// the main code module even where nothing else refers to it.
#include "graphics/camera/render_to_texture.h"
