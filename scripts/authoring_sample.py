"""A small UI document that shows what scene data says without code: a sliced image by sprite
path (a bundle sprite with borders), texts in a font by path with their alignment by name, a
button whose click is bound in data (it sets the status text), and a list of three rows
instanced from one archetype with their labels overridden. make_content.py writes it; the
content tests draw it against a stored picture and tap its button."""

ROOT = "AuthoringSample"
ROW = "UI/AuthoringSampleRow"
FONT = "Fonts/DejaVuSans-Bold"
FRAME = "bundle:uisprites/PanelFrame"
ROW_NAMES = ("Oak", "Birch", "Maple")

PAPER = [0.95, 0.92, 0.82, 1]
INK = [0.12, 0.2, 0.16, 1]
LEAF = [0.36, 0.62, 0.3, 1]
ROW_COLOR = [0.84, 0.9, 0.78, 1]


def frame_rows():
    """A 16 x 16 frame as rows of RGBA bytes: a 4-pixel dark green border with light corners
    around a paper centre."""
    rows = []
    for y in range(16):
        row = b""
        for x in range(16):
            edge_x, edge_y = x < 4 or x > 11, y < 4 or y > 11
            if edge_x and edge_y:
                row += bytes((250, 220, 120, 255))
            elif edge_x or edge_y:
                row += bytes((40, 80, 50, 255))
            else:
                row += bytes((242, 235, 209, 255))
        rows.append(row)
    return rows


def rect(anchor_min, anchor_max, position, size):
    return {"anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": [0.5, 0.5],
            "anchoredPosition": position, "sizeDelta": size}


def top(y, size):
    """A rectangle `y` units below the top centre of its parent."""
    return rect([0.5, 1], [0.5, 1], [0, -y], size)


def text(value, size, alignment="MiddleCenter", color=INK):
    return {"class": "Engine.UI.Text", "fields": {
        "m_Text": value, "m_Font": FONT, "m_FontSize": size, "m_Alignment": alignment,
        "color": color, "raycastTarget": False}}


def row_archetype():
    return {"nodes": [{
        "name": "Row", "rectTransform": top(0, [120, 18]),
        "components": [{"class": "Engine.UI.Image", "fields": {"color": ROW_COLOR,
                                                              "raycastTarget": False}}],
        "children": [{"name": "Label", "rectTransform": rect([0, 0], [1, 1], [0, 0], [-8, 0]),
                      "components": [text("Row", 12, "MiddleLeft")]}]}]}


def sample():
    rows = [{"name": "Row%d" % (i + 1), "archetype": ROW, "rectTransform": top(90 + 20 * i,
                                                                               [120, 18]),
             "overrides": [{"path": "Label", "component": "Text",
                            "fields": {"m_Text": name}}]}
            for i, name in enumerate(ROW_NAMES)]
    return {"nodes": [{
        "name": ROOT, "rectTransform": rect([0, 0], [1, 1], [0, 0], [0, 0]),
        "components": [],
        "children": [
            {"name": "Frame", "rectTransform": rect([0, 0], [1, 1], [0, 0], [-8, -8]),
             "components": [{"class": "Engine.UI.Image", "fields": {
                 "m_Sprite": FRAME, "m_Type": "Sliced", "raycastTarget": False}}]},
            {"name": "Title", "rectTransform": top(22, [140, 24]),
             "components": [text("Orlin", 18)]},
            {"name": "Status", "rectTransform": top(44, [140, 16]),
             "components": [text("Not tapped", 11, "MiddleRight")]},
            {"name": "Button", "rectTransform": top(66, [90, 22]),
             "components": [
                 {"class": "Engine.UI.Image", "fields": {"color": LEAF}},
                 {"class": "Engine.UI.Button", "fields": {"m_OnClick": [
                     {"target": {"$ref": ROOT + "/Status", "component": "Text"},
                      "method": "set_text", "argument": "Tapped"}]}}],
             "children": [{"name": "Label",
                           "rectTransform": rect([0, 0], [1, 1], [0, 0], [0, 0]),
                           "components": [text("Tap", 12, color=PAPER)]}]},
            {"name": "List", "rectTransform": rect([0, 0], [1, 1], [0, 0], [0, 0]),
             "components": [], "children": rows}]}]}


def write_all(write, write_png):
    """Writes the sample through the generator's writers: `write(path, json)` and
    `write_png(path, width, height, rows)`, paths below content/."""
    write_png("StreamingAssets/AssetBundles/uisprites/PanelFrame.png", 16, 16, frame_rows())
    write("StreamingAssets/AssetBundles/uisprites/manifest.json", {"assets": {
        "PanelFrame": {"kind": "sprite", "file": "PanelFrame.png", "border": [4, 4, 4, 4]}}})
    write("archetypes/%s.json" % ROW, row_archetype())
    write("archetypes/UI/%s.json" % ROOT, sample())
