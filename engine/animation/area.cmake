# Skeletons, clips, the animator and skinned meshes; what they draw with
# (meshes, materials, renderers) is the graphics area's; a humanoid's
# ragdoll limbs are physics bodies.
add_area(engine animation DEPS engine_core engine_graphics engine_physics)
