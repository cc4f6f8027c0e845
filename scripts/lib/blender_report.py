"""Run inside Blender (blender -b --python THIS -- FILE.glb): imports the
glTF file into an empty scene and prints each object with its parent, its
vertex count and its materials with their base colours."""

import sys

import bpy


def base_colour(material):
    if material.use_nodes:
        for node in material.node_tree.nodes:
            if node.type == "BSDF_PRINCIPLED":
                return tuple(round(c, 4) for c in node.inputs["Base Color"].default_value)
    return tuple(round(c, 4) for c in material.diffuse_color)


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
