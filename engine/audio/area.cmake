add_area(engine audio DEPS engine_core SDL2::SDL2)
