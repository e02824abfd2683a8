// Inside the checker's module (emscripten --pre-js), so it reaches the module's files: the page
// hands it the files to judge (setUp) before main runs.
(Module.preRun = Module.preRun || []).push(function () {
  if (Module.setUp) Module.setUp(FS);
});
