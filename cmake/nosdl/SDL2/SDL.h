#error "SDL belongs to src/host only; the modules and the stand-in PC must not include it"
