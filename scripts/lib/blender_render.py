"""Run inside Blender (blender -b --python THIS -- FILE.glb OUT_PREFIX FRAME...):
imports an export, looks through its first camera and renders each frame
given to OUT_PREFIX-FRAME.png (small, with Cycles on the processor, so that
it runs without a display). The file's lights are kept; a grey sky lights
what they miss. Used for the pictures in docs/images/."""

import sys

import bpy

try:
    import numpy

    if "bool" not in numpy.__dict__:  # see blender_report.py
        numpy.bool = bool
except ImportError:
    pass


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    path, prefix, frames = args[0], args[1], [int(f) for f in args[2:]]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 30
    bpy.ops.import_scene.gltf(filepath=path)
    cameras = [o for o in scene.objects if o.type == "CAMERA"]
    if not cameras:
        sys.exit("the file has no camera")
    scene.camera = cameras[0]
    for light in (o for o in scene.objects if o.type == "LIGHT"):
        light.data.energy *= 300000  # the file's multipliers are not watts
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.04, 0.045, 0.05, 1)
    scene.world = world
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False  # not every build has a denoiser
    scene.render.resolution_x, scene.render.resolution_y = 480, 320
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGB"
    for frame in frames:
        scene.frame_set(frame)
        scene.render.filepath = f"{prefix}-{frame:02d}.png"
        bpy.ops.render.render(write_still=True)


main()
