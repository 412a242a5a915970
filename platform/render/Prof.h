/*
 * Times up to eight stretches of a frame when PH_PROF is set, and prints per-frame averages to
 * stderr every 300 frames. Call start(), then mark() at the end of each stretch, then endFrame().
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
namespace prof {
inline bool on() { static bool b = std::getenv("PH_PROF") != nullptr; return b; }
inline double acc[8]; inline const char* names[8]; inline long frames = 0;
inline long tris[8]; inline long calls[8]; inline long long* curTris = nullptr; inline int* curCalls = nullptr; inline long lastT = 0, lastC = 0;
inline std::chrono::steady_clock::time_point t0;
inline void start() { if (!on()) return; lastT = 0; lastC = 0; glFinish(); t0 = std::chrono::steady_clock::now(); }
/* Charges slot i (0 to 7) with the time and counts since the previous mark; glFinish makes that
   include the GPU's work. Set curCalls whenever curTris is set, as both are read. */
inline void mark(int i, const char* n) {
    if (!on()) return;
    if (curTris) { tris[i] += *curTris - lastT; calls[i] += *curCalls - lastC; lastT = *curTris; lastC = *curCalls; }
    glFinish(); auto t = std::chrono::steady_clock::now(); acc[i] += std::chrono::duration<double, std::milli>(t - t0).count(); names[i] = n; t0 = t; }
/* A slot that gathered 600 ms over 300 frames prints 2.00, followed by calls/triangles in whole
   numbers. */
inline void endFrame() { if (!on()) return; if (++frames % 300 == 0) { for (int i = 0; i < 8; ++i) if (names[i]) std::fprintf(stderr, "%s %.2f (%ld/%ld)  ", names[i], acc[i] / 300, calls[i] / 300, tris[i] / 300); std::fprintf(stderr, "\n"); for (auto& a : acc) a = 0; for (auto& a : tris) a = 0; for (auto& a : calls) a = 0; } }
}
