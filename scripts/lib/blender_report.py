"""Run inside Blender (blender -b --python THIS -- FILE.glb [FRAME,...]):
imports the glTF file into an empty scene and prints each object with its
type (and a light's kind), its parent, its vertex count and its materials
with their base colours; the frame range of each object's action; and, for
each frame given, every object's world position."""

import sys

import bpy

try:
    import numpy

    # Debian's Blender 3.4 importer still names numpy.bool, which newer
    # numpy releases dropped; the alias means the builtin bool.
    if "bool" not in numpy.__dict__:
        numpy.bool = bool
except ImportError:
    pass


def rounded(colour):
    return tuple(round(c, 4) for c in colour)


def base_colour(material):
    """The base colour, or the image that drives it."""
    if material.use_nodes:
        for node in material.node_tree.nodes:
            if node.type == "BSDF_PRINCIPLED":
                socket = node.inputs["Base Color"]
                if socket.is_linked:
                    images = [n.image.name for n in material.node_tree.nodes
                              if n.type == "TEX_IMAGE" and n.image]
                    return f"texture {', '.join(sorted(images))}"
                return rounded(socket.default_value)
    return rounded(material.diffuse_color)


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    path = args[0]
    frames = [int(f) for f in args[1].split(",")] if len(args) > 1 and args[1] else []
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    # The export's times are seconds at 30 frames a second; the importer
    # turns them into frames at the scene's rate.
    scene.render.fps = 30
    bpy.ops.import_scene.gltf(filepath=path)
    objects = sorted(scene.objects, key=lambda o: o.name)
    for obj in objects:
        vertices = len(obj.data.vertices) if obj.type == "MESH" else 0
        parent = obj.parent.name if obj.parent else "-"
        kind = f" light={obj.data.type}" if obj.type == "LIGHT" else ""
        print(f"object {obj.name!r} type={obj.type}{kind} parent={parent!r} vertices={vertices}")
        for slot in getattr(obj, "material_slots", []):
            if slot.material:
                print(f"  material {slot.material.name!r} base colour {base_colour(slot.material)}")
    for obj in objects:
        if obj.animation_data and obj.animation_data.action:
            first, last = obj.animation_data.action.frame_range
            print(f"range {obj.name!r} {first:g} {last:g}")
    for frame in frames:
        scene.frame_set(frame)
        for obj in objects:
            x, y, z = obj.matrix_world.translation
            print(f"at {frame} {obj.name!r} {x:.6f} {y:.6f} {z:.6f}")


main()
