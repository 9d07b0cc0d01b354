add_area(engine physics DEPS engine_core bullet_sys)
