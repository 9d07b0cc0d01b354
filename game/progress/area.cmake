add_area(game progress DEPS engine_core pugixml::pugixml)
