"""Run inside Blender (blender -b --python THIS -- FILE.glb): imports the
glTF file into an empty scene and prints each object with its parent, its
vertex count and its materials with their base colours."""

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
    path = sys.argv[sys.argv.index("--") + 1]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    for obj in sorted(bpy.context.scene.objects, key=lambda o: o.name):
        vertices = len(obj.data.vertices) if obj.type == "MESH" else 0
        parent = obj.parent.name if obj.parent else "-"
        print(f"object {obj.name!r} type={obj.type} parent={parent!r} vertices={vertices}")
        for slot in getattr(obj, "material_slots", []):
            if slot.material:
                print(f"  material {slot.material.name!r} base colour {base_colour(slot.material)}")


main()
