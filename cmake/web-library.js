// Functions of Emscripten's page library that SDL's own page code calls by name (its sound
// resumes on a tap, its audio callback): pulled into the program through this one entry.
mergeInto(LibraryManager.library, {
  ph_sdl_page_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
  ph_sdl_page_functions: function () {},
});
