# The render area is the one place (with audio) that talks to SDL and OpenGL.
# It draws what the other areas describe and feeds the window's events to
# the virtual input, so it depends on them.
add_area(engine render DEPS engine_core engine_platform engine_graphics engine_animation engine_input engine_ui
                            engine_fx glm_conf SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
