// Inside each program's module (emscripten --pre-js), so it reaches the module's files. The page
// hands every module a host (page.js): the terminal, the clock and the keys the backend asks for,
// and the files the program starts with, which are written once the bundled levels are in place
// and before main runs. The environment the page hands a program is in place before its static
// constructors read it.
(Module.preRun = Module.preRun || []).push(function () {
  Object.assign(ENV, Module.host.startEnvironment || {});
});
Module.onRuntimeInitialized = function () {
  // The module's files start with a mask that takes every permission away (0777), so a file a
  // program makes and then sets to the usual bits would have none: not even it could read it.
  Module._umask(0o022);
  Module.host.module = Module;  // the page calls the backend's exported functions through it
  Module.host.started(FS, function () { Module._labyrinth_page_closing(); });
};
