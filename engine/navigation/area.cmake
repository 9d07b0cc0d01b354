add_area(engine navigation DEPS engine_core recast_sys)
