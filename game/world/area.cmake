# The world area builds on the runtime core alone for now; the physics, UI and
# animation areas join its dependencies once they are part of the build.
add_area(game world DEPS engine_core)
