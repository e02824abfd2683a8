#pragma once

inline constexpr int kGameOverLines = 6;
inline constexpr int kVictoryLines = 7;

// Single-byte text: the byte 0xAF in GAME OVER line 5 is shown as ¯.
extern const char* const kGameOverBanner[kGameOverLines];
extern const char* const kVictoryBanner[kVictoryLines];
