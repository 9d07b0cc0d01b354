add_area(engine platform DEPS engine_core PkgConfig::STB)
