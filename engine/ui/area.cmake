add_area(engine ui DEPS engine_core engine_input PkgConfig::STB)
