#error "SDL belongs to src/host/window only; the modules, the stand-in PC and the other front ends must not include it"
