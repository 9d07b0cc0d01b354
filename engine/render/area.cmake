# The render area is the one place (with audio) that talks to SDL and OpenGL.
# It draws what the other areas describe and feeds the window's events to
# input and UI, so it depends on them.
add_area(engine render DEPS engine_core engine_platform engine_animation engine_input engine_ui
                            glm_conf SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
