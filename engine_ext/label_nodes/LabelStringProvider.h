#pragma once
// Lets TrueType labels take the glyph images of their strings from the string image
// cache (set up with the other engine additions, before labels are made).
namespace stage {

void installLabelStringProvider();

} // namespace stage
