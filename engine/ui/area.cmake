add_area(engine ui DEPS engine_core PkgConfig::STB)
