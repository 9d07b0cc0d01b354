# Skeletons, clips, the animator and skinned meshes; what they draw with
# (meshes, materials, renderers) is the graphics area's.
add_area(engine animation DEPS engine_core engine_graphics)
