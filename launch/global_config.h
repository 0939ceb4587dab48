// Row classes of the start-up tables: global settings, game information, sounds and battle texts.
// Their fields are the tables' columns, filled by name when the store imports the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config.h"

// The global settings table. Row 2 lists the phones with a screen notch: "|"-separated entries,
// each a fragment of the device model or name and the notch size in pixels, joined by "&".
class GlobalConfig : public QuarnCore::Config {
public:
    std::optional<std::string> value;
    std::optional<std::string> desc;

    // The value of the row with this id, looked up in the store; "" when there is no such row or
    // its value is empty.
    static std::string get(int64_t id);
};

// The game information table.
class GameInfoConfig : public QuarnCore::Config {
public:
    std::optional<std::string> value;
    std::optional<std::string> desc;
};

// The sound table.
class audio_cfg : public QuarnCore::Config {
public:
    std::optional<std::string> note;
    int64_t audio_type = 0;
    std::optional<std::string> audio_res;
    bool button = false;
    bool isLoop = false;
};

// The battle text table.
class battle_language_cfg : public QuarnCore::Config {
public:
    std::optional<std::string> CN;
};

QN_TYPE(GlobalConfig, QuarnCore::Config, QN_FIELD(value).ReadOnly(), QN_FIELD(desc).ReadOnly())
QN_TYPE(GameInfoConfig, QuarnCore::Config, QN_FIELD(value).ReadOnly(), QN_FIELD(desc).ReadOnly())
QN_TYPE(audio_cfg, QuarnCore::Config, QN_FIELD(note).ReadOnly(), QN_FIELD(audio_type).ReadOnly(),
        QN_FIELD(audio_res).ReadOnly(), QN_FIELD(button).ReadOnly(), QN_FIELD(isLoop).ReadOnly())
QN_TYPE(battle_language_cfg, QuarnCore::Config, QN_FIELD(CN).ReadOnly())
