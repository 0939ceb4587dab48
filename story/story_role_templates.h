// Template readers of the story-role components and the asset types of their data assets.
#pragma once

void RegisterStoryRoleTemplateComponents();
