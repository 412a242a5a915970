// What the client does differently inside a web page (the WebAssembly build): the page's
// animation frames drive the main loop, the canvas is sized to the page, saved files are
// copied to the browser's storage after each save, links open in a new tab. Everywhere else
// these are the plain desktop behaviours (or do nothing), so the callers hold no
// platform-specific code.
#pragma once

#include <functional>

namespace ph::browser {

// True in the web build.
bool inBrowser();

// Runs `frame` once per animation frame of the page until it returns false. On the desktop it
// is a plain loop that returns when the frame does. In the page it never returns: the call
// unwinds to the browser, running the destructors of everything on the stack on the way, so
// whatever `frame` (or the log) uses must live on the heap or in static storage.
void runMainLoop(std::function<bool()> frame);

// Sizes the canvas's pixels to its size on the page times the device pixel ratio, capped so a
// phone's dense screen does not cost more than the frame rate can pay. False (and nothing
// written) outside a page.
bool fitCanvas(int& width, int& height);

// Copies the files written to the data folder into the browser's storage, so they survive a
// reload; one copy at a time, a request made meanwhile runs when it ends. Nothing outside a page.
void persistFiles();

// Called once at start in the page: loading between frames, the store's saves persisted.
void startInPage();

// Hands the page a figure it keeps for its tests and benchmarks: "frame" (each frame's
// milliseconds; the first one tells the page the game is on the canvas).
void report(const char* name, double value);

// Whether the page asked each frame to wait for the GPU before it counts as done (?finish: the
// benchmark's frame times then hold the drawing too, as the native benchmark's do).
bool finishEachFrame();

// The page's one-line message to the player ("This browser cannot show the game: ...").
void showMessage(const char* text);

}  // namespace ph::browser
