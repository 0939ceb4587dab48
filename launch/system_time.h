// SystemTime: conversion between Unix seconds and local date-times.
#pragma once

#include <cstdint>

#include "core/date_time.h"

class SystemTime {
public:
    // 1970-01-01 00:00:00 without a time-zone mark; conversions to local time treat it as UTC.
    static constexpr QuarnCore::DateTime UtcTime{QuarnCore::DateTime::TicksPerDay * 719162};

    // The Unix epoch in local time (the zone's offset at that instant), plus `time` seconds; no
    // daylight-saving change between 1970 and the result is applied.
    static QuarnCore::DateTime ToDateTime(int32_t time);
    // Whole seconds, truncated toward zero, from the Unix epoch in local time up to `time` (taken as
    // local). A span outside the 32-bit range fails with core::OverflowException.
    static int32_t Timestamp(QuarnCore::DateTime time);
};
