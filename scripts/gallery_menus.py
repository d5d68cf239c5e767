"""The gallery of the game scene: the full-screen menu "GalleryMenu" with its three tabs (habitats,
animals, mythical creatures), each tab's page with its category bar, shared card list, card and
category templates and detail view. make_content.py calls these with itself as `mc` (its layout
helpers and texts) and puts the menu among the menus below the HUD."""

import collection_menus  # the item screens' animal card, beside this script

TEXTS = {
    "GALLERY_TAB_HABITATS": ("Habitate", "Habitats", "Habitats", "Habitat"),
    "GALLERY_TAB_ANIMALS": ("Tiere", "Animals", "Animaux", "Animali"),
    "GALLERY_TAB_MYTHICALS": ("Fabelwesen", "Mythicals", "Mythiques", "Mitici"),
    "GALLERY_DETAIL_ECO_LABEL": ("Ökopunkte", "Eco points", "Points éco", "Punti eco"),
    "GALLERY_DETAIL_VISIT_LABEL": ("Besuchsdauer", "Visit", "Visite", "Visita"),
    "GALLERY_DETAIL_FAMILY_LABEL": ("Familie", "Family", "Famille", "Famiglia"),
    "GALLERY_DETAIL_BONUS_LABEL": ("Bonus", "Bonus", "Bonus", "Bonus"),
    "GALLERY_DETAIL_DURATION_LABEL": ("Dauer", "Stay", "Durée", "Durata"),
}

MENU = "GalleryMenu"
# The tutorial step each page starts when it is enabled (the mythical page has none).
GALLERY_STEPS = {"Item": "HabitatsGallery", "Animal": "AnimalsGallery"}
CARD = [110, 150]
CATEGORY = [72, 72]
BADGE = [0.90, 0.22, 0.27, 1]
INK = [0.1, 0.1, 0.1, 1]
PAPER = [0.97, 0.95, 0.88, 1]
PHOTO = [1, 1, 1, 1]
# An unseen animal's empty photo.
NO_PHOTO = [0.55, 0.60, 0.57, 1]


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def _ref(path):
    return {"$ref": path}


def _text(mc, name, anchor_min, anchor_max, position, size, font_size, colour=None, align=4):
    fields = {"m_FontSize": font_size, "m_Alignment": align, "raycastTarget": False}
    if colour:
        fields["color"] = colour
    return mc.ui_node(name, anchor_min, anchor_max, position, size,
                      [{"class": "Quarn.AdvancedText", "fields": fields}])


def _loca(mc, name, anchor_min, anchor_max, position, size, font_size, key, colour=None):
    node = mc.ui_node(name, anchor_min, anchor_max, position, size, [
        mc.plain_text(font_size), {"class": "Orlin.GameLogic.LocalizeDefaultText",
                                   "fields": {"locaKey": key}}])
    if colour:
        node["components"][0]["fields"]["color"] = colour
    return node


def _picture(mc, name, anchor_min, anchor_max, position, size, enabled=True, colour=None):
    fields = {"raycastTarget": False, "m_PreserveAspect": True}
    if colour:
        fields["color"] = colour
    component = {"class": "Engine.UI.Image", "fields": fields}
    if not enabled:
        component["enabled"] = False
    return mc.ui_node(name, anchor_min, anchor_max, position, size, [component])


def _badge(mc, name="Notifier", position=(-10, -10)):
    return mc.ui_node(name, [1, 1], [1, 1], list(position), [20, 20], [mc.image(BADGE)],
                      active=False)


def _click(mc, path, component, method):
    """A plain button whose click calls `method` of `component` on the node at `path`."""
    return {"class": "Engine.UI.Button", "fields": {"m_OnClick": [
        {"target": {"$ref": path, "component": component}, "method": method}]}}


def _small_button(mc, name, anchor, position, size, glyph, calls):
    return mc.ui_node(name, anchor, anchor, position, size, [
        mc.frame_image("Button"), {"class": "Engine.UI.Button", "fields": {"m_OnClick": calls}}],
        [mc.label("Glyph", 0, size, 28, text=glyph)])


def _browse_and_close(mc, path, view_class, y):
    """A detail view's browse buttons (each also plays the view's switch sound) and its close
    button."""
    def calls(method):
        target = {"$ref": path, "component": view_class}
        return [{"target": target, "method": method},
                {"target": target, "method": "PlaySwitchDetailViewSfx"}]
    return [
        _small_button(mc, "Prev", [0, 0], [50, y], [60, 60], "<", calls("OnPrevClicked")),
        _small_button(mc, "Next", [1, 0], [-50, y], [60, 60], ">", calls("OnNextClicked")),
        mc.ui_node("CloseButton", [1, 1], [1, 1], [-10, 10], [56, 56], [
            mc.image(mc.DARK_PANEL)], [mc.label("Glyph", 0, [56, 56], 28, text="x")])]


def _upgrade_button(mc, name, path, position, key, width=200, active=False):
    return mc.ui_node(name, [0.5, 0], [0.5, 0], position, [width, 76], [
        mc.sprite(mc.UPGRADE_ACTIVE, sliced=True),
        {"class": "Engine.UI.Button", "fields": {"m_OnClick": [
            {"target": _ref(path), "method": "OnUpgradeClicked"}]}},
        {"class": "Orlin.UI.UpgradeButton", "fields": {
            "button": _ref(path), "maxedSprite": mc.UPGRADE_INACTIVE,
            "costsText": _ref(path + "/Cost")}}], [
        _loca(mc, "Label", [0, 1], [1, 1], [0, -18], [0, 30], 18, key),
        _text(mc, "Cost", [0, 0], [1, 0], [0, 22], [0, 32], 22)], active)


def _progress(mc, name, path, anchor_min, anchor_max, position, size, font=14):
    return mc.ui_node(name, anchor_min, anchor_max, position, size, [
        mc.image(mc.DARK_PANEL), {"class": "Orlin.UI.ProgressBar", "fields": {
            "progressText": _ref(path + "/Text"), "progressFill": _ref(path + "/Fill"),
            "overrideColors": True, "overrideNormalColor": mc.MARK,
            "overrideFullColor": mc.BUTTON}}], [
        mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
            "raycastTarget": False}}]),
        mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
            "m_FontSize": font, "m_Alignment": 4, "color": INK, "raycastTarget": False}}])])


def _counter(value_path, gain_path):
    return {"class": "Orlin.UI.UITextCounterElement", "fields": {
        "currentValueText": _ref(value_path), "upgradedValueText": _ref(gain_path)}}


def _entry(mc, name, path, y, key, entry_class, icon=True, unit=True, counter=True):
    """A value line of a data sheet at `path`: label, icon, value, unit and the next level's
    difference."""
    fields = {"valueText": _ref(path + "/Value"), "valueDiff": _ref(path + "/Diff/Text"),
              "diffContainer": _ref(path + "/Diff")}
    if icon:
        fields["valueIcon"] = _ref(path + "/Icon")
    if unit:
        fields["valueUnit"] = _ref(path + "/Unit")
    components = [mc.image(mc.DARK_PANEL), {"class": entry_class, "fields": fields}]
    if counter:
        components.append(_counter(path + "/Value", path + "/Diff/Text"))
    children = [_loca(mc, "Label", [0, 0], [0.36, 1], [0, 0], [-8, 0], 18, key)]
    if icon:
        children.append(mc.ui_node("Icon", [0.36, 0.5], [0.36, 0.5], [12, 0], [20, 20],
                                   [mc.image(mc.MARK)]))
    children.append(_text(mc, "Value", [0.40, 0], [0.66, 1], [0, 0], [0, 0], 20))
    if unit:
        children.append(_text(mc, "Unit", [0.66, 0], [0.76, 1], [0, 0], [0, 0], 16))
    children.append(mc.ui_node("Diff", [0.76, 0], [1, 1], [0, 0], [-8, -8], [mc.image(mc.BUTTON)],
                               [mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
                                   "m_FontSize": 16, "m_Alignment": 4,
                                   "raycastTarget": False}}])]))
    return mc.ui_node(name, [0, 1], [1, 1], [0, -y], [0, 40], components, children)


def _card_list(mc, name, base, y_top):
    """The page's shared card list: a scroll view whose content lays the cards out in rows of
    four and grows with them."""
    path = base + name + "/Content"
    content = mc.ui_node("Content", [0, 1], [1, 1], [0, 0], [0, 0], [
        {"class": "Engine.UI.GridLayoutGroup", "fields": {
            "m_CellSize": CARD, "m_Spacing": [10, 12], "m_Constraint": 1, "m_ConstraintCount": 4,
            "m_ChildAlignment": 1, "m_Padding": {"m_Left": 0, "m_Right": 0, "m_Top": 10,
                                                 "m_Bottom": 10}}},
        {"class": "Engine.UI.ContentSizeFitter", "fields": {"m_VerticalFit": 2}}])
    content["rectTransform"]["pivot"] = [0.5, 1]
    return mc.ui_node(name, [0, 0], [1, 1], [0, -y_top / 2], [0, -y_top], [
        mc.image([0, 0, 0, 0.15]), {"class": "Engine.UI.RectMask2D"},
        {"class": "Engine.UI.ScrollRect", "fields": {
            "m_Content": _ref(path), "m_Horizontal": False, "m_Vertical": True,
            "m_MovementType": 2, "m_ScrollSensitivity": 30}}], [content])


def _category_bar(mc, name, y):
    """The row of category toggles a page fills from its category template (clear of the HUD's
    zen button on the right)."""
    return mc.ui_node(name, [0, 1], [1, 1], [-36, -y], [-72, CATEGORY[1] + 8], [
        {"class": "Engine.UI.HorizontalLayoutGroup", "fields": {
            "m_Spacing": 6, "m_ChildAlignment": 4}},
        {"class": "Engine.UI.ToggleGroup"}])


def _category_template(mc, path, view_class, with_icon=True):
    """A category toggle: its frame lit while on, the category icon, the captured count and the
    badge; the toggle's change rebuilds the cards."""
    fields = {"toggle": _ref(path), "collectedText": _ref(path + "/Count"),
              "categoryNotifier": _ref(path + "/Notifier")}
    if with_icon:
        fields["icon"] = _ref(path + "/Icon")
    return fields, mc.ui_node(path.rsplit("/", 1)[1], [0.5, 0.5], [0.5, 0.5], [0, 0], CATEGORY, [
        mc.frame_image("Button"),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": CATEGORY}},
        {"class": "Engine.UI.Toggle", "fields": {
            "m_IsOn": False, "graphic": _ref(path + "/Check"),
            "m_OnValueChanged": [{"target": {"$ref": path, "component": view_class},
                                  "method": "ToggleValueChanged"}]}}], [
        mc.stretched("Check", [mc.frame_image("Shade", raycast=False)]),
        _picture(mc, "Icon", [0.5, 1], [0.5, 1], [0, -26], [32, 32]),
        _text(mc, "Count", [0, 0], [1, 0], [0, 14], [0, 22], 15, colour=[1, 1, 1, 1]),
        _badge(mc, position=(-6, -6))])


def animal_card(mc, path):
    """A polaroid card: the picture on its colour in the frame's window, level and visits while
    seen, a question mark while unseen, the badge; a tap opens the detail view."""
    ref = lambda child: _ref(path + "/" + child)
    return mc.ui_node(path.rsplit("/", 1)[1], [0.5, 0.5], [0.5, 0.5], [0, 0], CARD, [
        {"class": "Engine.UI.Image", "fields": {"color": [0, 0, 0, 0]}},
        _click(mc, path, "AnimalGalleryCard", "ToggleView"),
        {"class": "Orlin.UI.AnimalGalleryCard", "fields": {
            "lockedContainer": ref("Locked"), "unlockedContainer": ref("Unlocked"),
            "notifier": ref("Notifier"), "frame": ref("Frame"), "lockedFrame": ref("LockedFrame"),
            "icon": ref("Icon"), "progressBar": ref("Unlocked/Visits"),
            "currentLevel": ref("Unlocked/Level"), "maxLevel": ref("Unlocked/MaxLevel"),
            "background": ref("Background")}}], [
        mc.ui_node("Background", [0, 1], [1, 1], [0, -66], [-20, 112], [mc.image(NO_PHOTO)]),
        _picture(mc, "Icon", [0, 1], [1, 1], [0, -66], [-28, 100], enabled=False),
        mc.stretched("Frame", [mc.sprite(mc.FRAMES + "PolaroidNormal", sliced=True,
                                         raycast=False)]),
        mc.stretched("LockedFrame", [mc.sprite(mc.FRAMES + "PolaroidLockedNormal", sliced=True,
                                               raycast=False)], active=False),
        mc.stretched("Unlocked", [], [
            _text(mc, "Level", [0, 1], [0.5, 1], [0, -20], [0, 22], 16, INK, align=5),
            _text(mc, "MaxLevel", [0.5, 1], [1, 1], [0, -20], [0, 22], 14, INK, align=3),
            _progress(mc, "Visits", path + "/Unlocked/Visits", [0, 0], [1, 0], [0, 12],
                      [-20, 14], font=11)], active=False),
        mc.stretched("Locked", [], [mc.label("Glyph", 8, [60, 60], 40, text="?")]),
        _badge(mc)])


def animal_detail(mc, path):
    """The animal's detail view over the page: its polaroid on its colour, category, name,
    description, level and visits, the data sheet, the upgrade and the browse and close
    buttons."""
    ref = lambda child: _ref(path + "/Panel/" + child)
    p = path + "/Panel/"
    entry = "Orlin.UI.AnimalGalleryDataSheetEntry"
    sheet = mc.ui_node("Sheet", [0, 1], [1, 1], [0, -440], [-40, 140], [
        {"class": "Orlin.UI.AnimalGalleryDataSheet", "fields": {
            "ecoGenEntry": ref("Sheet/Eco"), "visitEntry": ref("Sheet/Visit"),
            "familyEntry": ref("Sheet/Family")}}], [
        _entry(mc, "Eco", p + "Sheet/Eco", 20, "GALLERY_DETAIL_ECO_LABEL", entry),
        _entry(mc, "Visit", p + "Sheet/Visit", 66, "GALLERY_DETAIL_VISIT_LABEL", entry,
               icon=False),
        _entry(mc, "Family", p + "Sheet/Family", 112, "GALLERY_DETAIL_FAMILY_LABEL", entry,
               icon=False, unit=False, counter=False)])
    panel = mc.centred("Panel", 0, [480, 700], [mc.frame_image("Panel"),
                                                {"class": "Orlin.UI.UISyncTextCounter"}], [
        mc.ui_node("Background", [0.5, 1], [0.5, 1], [0, -130], [170, 200], [mc.image(PHOTO)]),
        _picture(mc, "Icon", [0.5, 1], [0.5, 1], [0, -125], [140, 140], enabled=False),
        mc.ui_node("Frame", [0.5, 1], [0.5, 1], [0, -140], [190, 250], [
            mc.sprite(mc.FRAMES + "PolaroidNormal", sliced=True, raycast=False)]),
        _picture(mc, "Category", [0.5, 1], [0.5, 1], [-70, -35], [30, 30]),
        mc.ui_node("Level", [1, 1], [1, 1], [-70, -40], [110, 40], [
            mc.image(mc.DARK_PANEL), _counter(p + "Level/Current", p + "Level/Gain")], [
            _text(mc, "Current", [0, 0], [0.45, 1], [0, 0], [0, 0], 24),
            _text(mc, "Max", [0.45, 0], [0.8, 1], [0, 0], [0, 0], 18),
            _text(mc, "Gain", [0.8, 0], [1, 1], [0, 0], [0, 0], 14)]),
        mc.ui_node("Name", [0, 1], [1, 1], [0, -290], [-40, 44], [mc.plain_text(30)]),
        mc.ui_node("Description", [0, 1], [1, 1], [0, -340], [-50, 56], [mc.plain_text(17)]),
        _progress(mc, "Visits", p + "Visits", [0, 1], [1, 1], [0, -385], [-80, 24]),
        sheet,
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", [0, 60],
                        "BUTTON_UPGRADE_LABEL")] + _browse_and_close(mc, path, "AnimalGalleryDetailView", 60))
    fields = {
        "nameText": ref("Name"), "descriptionText": ref("Description"),
        "background": ref("Background"), "icon": ref("Icon"), "frame": ref("Frame"),
        "categoryIcon": ref("Category"), "currentLevel": ref("Level/Current"),
        "maxLevel": ref("Level/Max"), "upgradeButton": ref("UpgradeButton"),
        "progressBar": ref("Visits"), "closeButton": ref("CloseButton"),
        "dataSheet": ref("Sheet"), "syncTextCounter": _ref(p[:-1]),
        "levelTextCounterElement": ref("Level"), "ecoGenTextCounterElement": ref("Sheet/Eco"),
        "visitDurationTextCounterElement": ref("Sheet/Visit")}
    return mc.stretched("DetailView", [
        {"class": "Engine.UI.Image", "fields": {"color": mc.BLOCKER, "raycastTarget": True}},
        {"class": "Orlin.UI.AnimalGalleryDetailView", "fields": fields}], [panel], active=False)


def _page(mc, base, name, kind, card, detail, card_field="cardArchetype", with_icon=True):
    """A tab's page: the category bar (built from the category template), the header, the
    shared card list, the detail view and the templates (named after the kind: the scene-node
    pool is keyed by template names)."""
    path = base + name + "/"
    category_path = path + "Templates/%sCategory" % kind
    card_path = path + "Templates/%sCard" % kind
    view_class = "%sGalleryCategoryView" % kind
    fields, category = _category_template(mc, category_path, view_class, with_icon)
    fields[card_field] = _ref(card_path)
    category["components"].append({"class": "Orlin.UI." + view_class, "fields": fields})
    if not with_icon:
        category["children"][1] = mc.icon("Icon", [0.5, 1], [0, -26], [32, 32], "Star")
    page = {"rowsTransform": _ref(path + "List/Content"), "detailView": _ref(path + "DetailView"),
            "categoryToggleTransform": _ref(path + "Categories"),
            "categoryView": _ref(category_path), "categoryToggleGroup": _ref(path + "Categories"),
            "header": _ref(path + "Header"), "buttonSfx": "BUTTON"}
    if kind != "Item":
        page["scrollRect"] = _ref(path + "List")
    if kind in GALLERY_STEPS:
        page["tutorialStep"] = mc.tutorial_content.step_ref(GALLERY_STEPS[kind])
    return mc.stretched(name, [{"class": "Orlin.UI.%sGalleryMenu" % kind, "fields": page}], [
        _category_bar(mc, "Categories", 44),
        mc.ui_node("Header", [0, 1], [1, 1], [0, -108], [0, 36], [mc.plain_text(26, bold=True)]),
        _card_list(mc, "List", path, 130),
        detail(mc, path + "DetailView"),
        mc.stretched("Templates", [], [category, card(mc, card_path)], active=False)],
        active=False)


def mythical_card(mc, path):
    """A mythical creature's card: its picture on a polaroid (the card's own two sprites), a
    question mark while unseen, the badge."""
    ref = lambda child: _ref(path + "/" + child)
    return mc.ui_node(path.rsplit("/", 1)[1], [0.5, 0.5], [0.5, 0.5], [0, 0], CARD, [
        {"class": "Engine.UI.Image", "fields": {"color": [0, 0, 0, 0]}},
        _click(mc, path, "MythicalGalleryCard", "ToggleView"),
        {"class": "Orlin.UI.MythicalGalleryCard", "fields": {
            "lockedContainer": ref("Locked"), "notifier": ref("Notifier"), "frame": ref("Frame"),
            "lockedFrame": ref("LockedFrame"), "icon": ref("Icon"),
            "lockedPolaroid": mc.FRAMES + "PolaroidLockedEpic",
            "unlockedPolaroid": mc.FRAMES + "PolaroidEpic"}}], [
        mc.ui_node("Background", [0, 1], [1, 1], [0, -66], [-20, 112],
                   [mc.image([0.80, 0.75, 1.0, 1])]),
        _picture(mc, "Icon", [0, 1], [1, 1], [0, -66], [-28, 100], enabled=False),
        mc.stretched("Frame", [mc.sprite(mc.FRAMES + "PolaroidEpic", sliced=True,
                                         raycast=False)], active=False),
        mc.stretched("LockedFrame", [mc.sprite(mc.FRAMES + "PolaroidLockedEpic", sliced=True,
                                               raycast=False)]),
        mc.stretched("Locked", [], [mc.label("Glyph", 8, [60, 60], 40, text="?")]),
        _badge(mc)])


def mythical_detail(mc, path):
    """The creature's detail view: its picture on its colour, name, description, bonus and
    stay, the browse and close buttons."""
    p = path + "/Panel/"
    ref = lambda child: _ref(p + child)

    def line(name, y, key):
        return mc.ui_node(name, [0, 1], [1, 1], [0, -y], [-60, 40], [mc.image(mc.DARK_PANEL)], [
            _loca(mc, "Label", [0, 0], [0.5, 1], [0, 0], [0, 0], 18, key),
            _text(mc, "Value", [0.5, 0], [1, 1], [0, 0], [0, 0], 20)])
    panel = mc.centred("Panel", 0, [480, 620], [mc.frame_image("Panel"),
                                                {"class": "Orlin.UI.UISyncTextCounter"}], [
        mc.ui_node("Background", [0.5, 1], [0.5, 1], [0, -130], [170, 200], [mc.image(PHOTO)]),
        _picture(mc, "Icon", [0.5, 1], [0.5, 1], [0, -125], [140, 140], enabled=False),
        mc.ui_node("Frame", [0.5, 1], [0.5, 1], [0, -140], [190, 250], [
            mc.sprite(mc.FRAMES + "PolaroidEpic", sliced=True, raycast=False)]),
        mc.ui_node("Name", [0, 1], [1, 1], [0, -290], [-40, 44], [mc.plain_text(30)]),
        mc.ui_node("Description", [0, 1], [1, 1], [0, -345], [-50, 60], [mc.plain_text(17)]),
        mc.ui_node("Sheet", [0, 1], [1, 1], [0, -450], [0, 110], [
            {"class": "Orlin.UI.MythicalGalleryDataSheet", "fields": {
                "ecoGenText": ref("Sheet/Bonus/Value"),
                "visitTimeText": ref("Sheet/Duration/Value")}}], [
            line("Bonus", 30, "GALLERY_DETAIL_BONUS_LABEL"),
            line("Duration", 80, "GALLERY_DETAIL_DURATION_LABEL")])] + _browse_and_close(mc, path, "MythicalGalleryDetailView", 50))
    return mc.stretched("DetailView", [
        {"class": "Engine.UI.Image", "fields": {"color": mc.BLOCKER, "raycastTarget": True}},
        {"class": "Orlin.UI.MythicalGalleryDetailView", "fields": {
            "nameText": ref("Name"), "descriptionText": ref("Description"),
            "background": ref("Background"), "icon": ref("Icon"),
            "closeButton": ref("CloseButton"), "dataSheet": ref("Sheet"),
            "syncTextCounter": _ref(p[:-1])}}], [panel], active=False)


def mythical_close_up(mc):
    """The creature's close-up over the lower half: its photo on its colour (the camera mark
    while it is not photographed), name, bonus and time left, the photo (or info) and gallery
    buttons, the flash; a tap above the panel acts as the HUD's back button."""
    base = mc.MENUS_PATH + "MythicalCloseUpMenu/"
    p = base + "Panel/"
    ref = lambda child: _ref(p + child)
    panel = mc.ui_node("Panel", [0, 0], [1, 0.45], [0, 0], [0, 0], [mc.frame_image("Panel")], [
        mc.ui_node("Photo", [0, 1], [0, 1], [110, -130], [160, 210], [], [
            mc.ui_node("Background", [0, 1], [1, 1], [0, -88], [-30, 150], [mc.image(PHOTO)]),
            _picture(mc, "Picture", [0, 1], [1, 1], [0, -88], [-40, 140], enabled=False),
            mc.stretched("Frame", [mc.sprite(mc.FRAMES + "PolaroidEpic", sliced=True,
                                             raycast=False)]),
            mc.icon("NotCaptured", [1, 0], [-24, 24], [36, 36], "Camera"),
            _badge(mc, position=(-6, -6))]),
        mc.ui_node("Name", [0, 1], [1, 1], [100, -50], [-240, 44], [mc.plain_text(30)]),
        _loca(mc, "BonusLabel", [0, 1], [1, 1], [40, -105], [-320, 34], 18,
              "GALLERY_DETAIL_BONUS_LABEL"),
        _text(mc, "Bonus", [0, 1], [1, 1], [170, -105], [-360, 34], 24),
        _loca(mc, "TimeLabel", [0, 1], [1, 1], [40, -150], [-320, 34], 18,
              "GALLERY_DETAIL_DURATION_LABEL"),
        _text(mc, "Time", [0, 1], [1, 1], [170, -150], [-360, 34], 24),
        mc.ui_node("InfoButton", [0.5, 0], [0.5, 0], [-100, 60], [170, 70], [
            mc.frame_image("Button"), {"class": "Engine.UI.Button"}], [
            mc.icon("Icon", [0.5, 0.5], [0, 0], [40, 40], "Camera")]),
        mc.ui_node("GalleryButton", [0.5, 0], [0.5, 0], [100, 60], [170, 70], [
            mc.frame_image("Button"), {"class": "Engine.UI.Button"}], [
            mc.icon("Icon", [0.5, 0.5], [-40, 0], [36, 36], "Frame"),
            mc.stretched("Label", [mc.plain_text(20), {
                "class": "Orlin.GameLogic.LocalizeDefaultText",
                "fields": {"locaKey": "BOTTOM_BAR_GALLERY"}}])])])
    return mc.stretched("MythicalCloseUpMenu", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.MythicalCloseUpMenu", "fields": {
            "menuBackground": _ref(base + "Background"),
            "galleryButton": ref("GalleryButton"), "infoButton": ref("InfoButton"),
            "frameImage": ref("Photo/Frame"), "mythicalImage": ref("Photo/Picture"),
            "animalBackgroundImage": ref("Photo/Background"),
            "captureIconImage": ref("Photo/NotCaptured"), "nameText": ref("Name"),
            "ecoPerSecText": ref("Bonus"), "visitDurationText": ref("Time"),
            "flashFX": _ref(base + "Flash"), "mythicalNotifier": ref("Photo/Notifier"),
            "takePhotoSfx": "TAKE_PHOTO", "buttonSfx": "BUTTON"}}], [
        mc.stretched("Background", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0], "raycastTarget": True}}]),
        panel,
        mc.stretched("Flash", [{"class": "Engine.UI.Image", "fields": {
            "color": [1, 1, 1, 0.85], "raycastTarget": False}}], active=False)], active=False)


def item_card(mc, path):
    """A habitat's card: its picture on its colour with the level while bought, a dash for the
    level while not bought, a lock below the tree level that allows it, the badge."""
    ref = lambda child: _ref(path + "/" + child)

    def levels(name):
        return mc.stretched(name, [], [
            _text(mc, "Level", [0, 0], [0.5, 0], [0, 14], [0, 24], 18, INK, align=5),
            _text(mc, "MaxLevel", [0.5, 0], [1, 0], [0, 14], [0, 24], 16, INK, align=3)],
            active=False)
    return mc.ui_node(path.rsplit("/", 1)[1], [0.5, 0.5], [0.5, 0.5], [0, 0], CARD, [
        mc.frame_image("Slot"),
        _click(mc, path, "ItemGalleryCard", "ToggleView"),
        {"class": "Orlin.UI.ItemGalleryCard", "fields": {
            "lockedContainer": ref("Locked"), "unlockedContainer": ref("Unlocked"),
            "notBoughtContainer": ref("NotBought"), "background": ref("Background"),
            "icon": ref("Icon"), "currentLevel": ref("Unlocked/Level"),
            "maxLevel": ref("Unlocked/MaxLevel"), "notBoughtCurrentLevel": ref("NotBought/Level"),
            "notBoughtMaxLevel": ref("NotBought/MaxLevel"), "notifier": ref("Notifier")}}], [
        mc.ui_node("Background", [0, 1], [1, 1], [0, -58], [-16, 100], [mc.image(PHOTO)]),
        _picture(mc, "Icon", [0, 1], [1, 1], [0, -58], [-30, 90], enabled=False),
        levels("Unlocked"), levels("NotBought"),
        mc.stretched("Locked", [mc.image([0, 0, 0, 0.5])], [
            mc.icon("Lock", [0.5, 0.5], [0, 10], [44, 44], "Lock")], active=False),
        _badge(mc)])


def item_detail(mc, path):
    """The habitat's detail view: picture, category, name, description and level; bought, the
    capacity line and the animals it attracts; not bought, the buy button; the upgrade, browse
    and close buttons."""
    p = path + "/Panel/"
    ref = lambda child: _ref(p + child)
    cards = p + "Unlocked/Animals/Cards"
    template = p + "Unlocked/Animals/Templates/Card"
    unlocked = mc.ui_node("Unlocked", [0, 1], [1, 1], [0, -440], [0, 250], [], [
        mc.ui_node("Sheet", [0, 1], [1, 1], [0, -25], [-40, 44], [
            {"class": "Orlin.UI.ItemGalleryDataSheet", "fields": {
                "capacityEntry": ref("Unlocked/Sheet/Capacity")}}], [
            _entry(mc, "Capacity", p + "Unlocked/Sheet/Capacity", 22,
                   "MENU_CLOSEUP_CAPACITY_LABEL", "Orlin.UI.ItemGalleryDataSheetEntry",
                   unit=False)]),
        mc.ui_node("Animals", [0, 1], [1, 1], [0, -150], [-30, 170], [
            {"class": "Orlin.UI.ItemGalleryAnimalRow", "fields": {
                "cardParent": _ref(cards), "card": _ref(template)}}], [
            mc.ui_node("Cards", [0, 0], [1, 1], [0, 0], [0, 0], [
                {"class": "Engine.UI.HorizontalLayoutGroup", "fields": {
                    "m_Spacing": 8, "m_ChildAlignment": 4}}]),
            mc.stretched("Templates", [], [collection_menus.animal_card(mc, template)],
                         active=False)])])
    locked = mc.ui_node("Locked", [0, 1], [1, 1], [0, -420], [-40, 100], [], [
        _loca(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 20, "ITEM_DETAIL_LOCKED_TEXT")],
        active=False)
    panel = mc.centred("Panel", 0, [480, 700], [mc.frame_image("Panel"),
                                                {"class": "Orlin.UI.UISyncTextCounter"}], [
        mc.ui_node("Background", [0.5, 1], [0.5, 1], [0, -110], [200, 170], [mc.image(PHOTO)]),
        _picture(mc, "Icon", [0.5, 1], [0.5, 1], [0, -110], [150, 150], enabled=False),
        _picture(mc, "Category", [0.5, 1], [0.5, 1], [-80, -40], [30, 30]),
        mc.ui_node("Level", [1, 1], [1, 1], [-70, -40], [110, 40], [
            mc.image(mc.DARK_PANEL), _counter(p + "Level/Current", p + "Level/Gain")], [
            _text(mc, "Current", [0, 0], [0.45, 1], [0, 0], [0, 0], 24),
            _text(mc, "Max", [0.45, 0], [0.8, 1], [0, 0], [0, 0], 18),
            _text(mc, "Gain", [0.8, 0], [1, 1], [0, 0], [0, 0], 14)]),
        mc.ui_node("Name", [0, 1], [1, 1], [0, -225], [-40, 44], [mc.plain_text(30)]),
        mc.ui_node("Description", [0, 1], [1, 1], [0, -280], [-50, 60], [mc.plain_text(17)]),
        unlocked, locked,
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", [0, 60], "BUTTON_UPGRADE_LABEL"),
        _upgrade_button(mc, "BuyButton", p + "BuyButton", [0, 60], "BUTTON_BUY_LABEL")] + _browse_and_close(mc, path, "ItemGalleryDetailView", 60))
    return mc.stretched("DetailView", [
        {"class": "Engine.UI.Image", "fields": {"color": mc.BLOCKER, "raycastTarget": True}},
        {"class": "Orlin.UI.ItemGalleryDetailView", "fields": {
            "nameText": ref("Name"), "descriptionText": ref("Description"),
            "background": ref("Background"), "icon": ref("Icon"),
            "currentLevel": ref("Level/Current"), "maxLevel": ref("Level/Max"),
            "categoryIcon": ref("Category"), "upgradeButton": ref("UpgradeButton"),
            "buyButton": ref("BuyButton"), "closeButton": ref("CloseButton"),
            "dataSheet": ref("Unlocked/Sheet"), "animalRow": ref("Unlocked/Animals"),
            "unlockedContainer": ref("Unlocked"), "lockedContainer": ref("Locked"),
            "buttonSfx": "BUTTON", "syncTextCounter": _ref(p[:-1]),
            "levelTextCounterElement": ref("Level"),
            "capacityTextCounterElement": ref("Unlocked/Sheet/Capacity")}}], [panel],
        active=False)


def _tab(mc, base, name, x, key, page):
    """A tab toggle of the gallery, its badge and the page it shows while on."""
    path = base + "Tabs/" + name
    return mc.ui_node(name, [0.5, 1], [0.5, 1], [x, -38], [160, 60], [
        mc.frame_image("Button"),
        {"class": "Engine.UI.Toggle", "fields": {
            "m_IsOn": False, "m_Group": _ref(base + "Tabs"), "graphic": _ref(path + "/Check")}},
        {"class": "Orlin.UI.GalleryTabPage", "fields": {
            "toggle": _ref(path), "page": _ref(base + "Pages/" + page)}}], [
        mc.stretched("Check", [mc.frame_image("Shade", raycast=False)]),
        mc.stretched("Label", [mc.plain_text(22, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText", "fields": {"locaKey": key}}]),
        _badge(mc, position=(-8, -8))])


def gallery_menu(mc):
    """The gallery below the HUD's top bar: the tab row (habitats, animals, a divider, mythical
    creatures: the animal tab second and the mythical one fourth) and the pages."""
    base = mc.MENUS_PATH + MENU + "/"
    tabs = [_tab(mc, base, "Habitats", -175, "GALLERY_TAB_HABITATS", "Habitats"),
            _tab(mc, base, "Animals", 0, "GALLERY_TAB_ANIMALS", "Animals"),
            mc.ui_node("Divider", [0.5, 1], [0.5, 1], [88, -38], [4, 44], [mc.image(mc.MARK)]),
            _tab(mc, base, "Mythicals", 175, "GALLERY_TAB_MYTHICALS", "Mythicals")]
    pages = base + "Pages/"
    return mc.ui_node(MENU, [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.GalleryMenu", "fields": {
            "toggleTransform": _ref(base + "Tabs"), "animalGallery": _ref(pages + "Animals"),
            "habitatsButtonNotifier": _ref(base + "Tabs/Habitats/Notifier"),
            "animalsButtonNotifier": _ref(base + "Tabs/Animals/Notifier"),
            "mythicalsButtonNotifier": _ref(base + "Tabs/Mythicals/Notifier")}},
        mc.backdrop()], [
        mc.ui_node("Tabs", [0, 1], [1, 1], [0, -40], [0, 80], [{"class": "Engine.UI.ToggleGroup"}],
                   tabs),
        mc.ui_node("Pages", [0, 0], [1, 1], [0, -40], [0, -80], [], [
            _page(mc, pages, "Habitats", "Item", item_card, item_detail, card_field="card"),
            _page(mc, pages, "Animals", "Animal", animal_card, animal_detail),
            _page(mc, pages, "Mythicals", "Mythical", mythical_card, mythical_detail,
                  with_icon=False)])], active=False)


def menus(mc):
    return [gallery_menu(mc), mythical_close_up(mc)]
