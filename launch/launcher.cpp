#include "launch/launcher.h"

Launcher* Launcher::Inst = nullptr;
