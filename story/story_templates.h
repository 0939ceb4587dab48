// The template readers of the story components: "Spline", "SplineAnimation", "DoDynamicPath" and
// "DoDynamicPathTest". Objects they name are paths from the component's own object ("" itself,
// "../" its parent), found when the component wakes; a path that finds nothing leaves the
// reference missing. Damaged fields refuse the component.
#pragma once

void RegisterStoryTemplateComponents();
