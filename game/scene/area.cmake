add_area(game scene DEPS engine_core)
