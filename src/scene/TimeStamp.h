// UTC time stamps in the ISO 8601 form of documents and structures: "2026-12-21T05:35:30+00:00".
#pragma once

#include <ctime>   // std::time_t
#include <string>  // std::string

// The given time as UTC: date, time and the offset written with a colon ("+00:00").
// fmt's "%Oz" is not available here and a system_clock time point formats in local time,
// so the time is broken down with gmtime and the fixed UTC offset is appended.
std::string formatUtcTimeStamp(std::time_t time);

// The system clock's current time, formatted by formatUtcTimeStamp.
std::string currentUtcTimeStamp();
