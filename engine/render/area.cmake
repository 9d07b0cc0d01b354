# The render area is the one place (with audio) that talks to SDL and OpenGL.
add_area(engine render DEPS engine_core glm_conf SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
