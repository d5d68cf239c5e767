"""The collection screens of the game scene: the socket close-up with its item panel, the item
placement menu with its entry template, and the item detail dialog with its data sheet and animal
row. make_content.py calls these with itself as `mc` (its layout helpers and texts) and puts the
menus below the HUD and the dialog among the modal dialogs."""

# Texts of these screens: key -> (de, en, fr, it).
TEXTS = {
    "MENU_CLOSEUP_CAPACITY_LABEL": ("Kapazität", "Capacity", "Capacité", "Capacità"),
    "MENU_CLOSEUP_COLLECT_BUTTON": ("Ernten", "Harvest", "Récolter", "Raccogli"),
    "MENU_CLOSEUP_SWAP_BUTTON": ("Tauschen", "Swap", "Échanger", "Scambia"),
    "MENU_CLOSEUP_INFO_BUTTON": ("Info", "Info", "Info", "Info"),
    "MENU_CLOSEUP_CONSUMABLES_BUTTON": ("Verbrauchsgüter", "Consumables", "Consommables",
                                        "Consumabili"),
    "MENU_CLOSEUP_NO_CONSUMABLE": ("Kein Verbrauchsgut aktiv", "No consumable running",
                                   "Aucun consommable actif", "Nessun consumabile attivo"),
    "MENU_CLOSEUP_MAX_LEVEL": ("Höchste Stufe", "Top level", "Niveau maximal", "Livello massimo"),
    "ITEM_DETAIL_PLACE_BUTTON": ("Platzieren", "Place", "Placer", "Posiziona"),
    "ITEM_DETAIL_LOCKED_TEXT": ("Kaufe dieses Habitat, um es zu platzieren.",
                                "Buy this habitat to place it.",
                                "Achète cet habitat pour le placer.",
                                "Compra questo habitat per posizionarlo."),
    "ITEM_DETAIL_ANIMALS_LABEL": ("Lockt an", "Attracts", "Attire", "Attira"),
    "MENU_CLOSEUP_TAB_ITEM": ("Habitat", "Habitat", "Habitat", "Habitat"),
    "MENU_CLOSEUP_TAB_ANIMAL": ("Tier", "Animal", "Animal", "Animale"),
    "MENU_CLOSEUP_PHOTO_BUTTON": ("Foto", "Photo", "Photo", "Foto"),
    "MENU_CLOSEUP_GALLERY_BUTTON": ("Galerie", "Gallery", "Galerie", "Galleria"),
    "MENU_CLOSEUP_NO_VISITOR": ("Gerade ist kein Tier zu Besuch.", "No animal is visiting now.",
                                "Aucun animal en visite.", "Nessun animale in visita."),
    "MENU_CLOSEUP_ECO_PER_SEC_LABEL": ("Öko/s", "Eco/s", "Éco/s", "Eco/s"),
    "MENU_CLOSEUP_VISIT_TIME_LABEL": ("Besuch", "Visit", "Visite", "Visita"),
    "MENU_CLOSEUP_VISITS_LABEL": ("Besuche", "Visits", "Visites", "Visite"),
    "ANIMAL_DETAIL_ECO_LABEL": ("Öko", "Eco", "Éco", "Eco"),
    "ANIMAL_DETAIL_VISIT_LABEL": ("Besuchsdauer", "Visit length", "Durée de visite",
                                  "Durata visita"),
    "ANIMAL_DETAIL_FAMILY_LABEL": ("Familie", "Family", "Famille", "Famiglia"),
    "MYTHICAL_DETAIL_BOOST_LABEL": ("Bonus", "Bonus", "Bonus", "Bonus"),
    "MYTHICAL_DETAIL_STAY_LABEL": ("Aufenthalt", "Stay", "Séjour", "Permanenza"),
    "MENU_CONSUMABLES_TITLE": ("Verbrauchsgüter", "Consumables", "Consommables", "Consumabili"),
    "MENU_CONSUMABLES_USE": ("Benutzen", "Use", "Utiliser", "Usa"),
    "MENU_CONSUMABLES_ACTIVE": ("Aktiv", "Active", "Actif", "Attivo"),
    "MENU_CONSUMABLES_OWNED": ("Besitz", "Owned", "Possédés", "Posseduti"),
    "MENU_CONSUMABLES_DURATION": ("Dauer", "Duration", "Durée", "Durata"),
}

# The clip of the unlock effect after a photo: a picked-up node grows into place in 0.4 s.
UNLOCK_CLIP = "Animations/UnlockFade"

# The entries' state badges: an item still to be bought, an item standing in a socket.
STATUS_BUY, STATUS_IN_USE = "UI/StatusBuy", "UI/StatusInUse"
STATUS_COLOURS = {STATUS_BUY: [0.95, 0.78, 0.25, 1], STATUS_IN_USE: [0.35, 0.62, 0.95, 1]}
ENTRY_SIZE = [480, 90]
CARD_SIZE = [110, 150]
LOCKED_TINT = [0.45, 0.45, 0.45, 1]
# The maxed upgrade's stand-in and the animal tab's badge.
INACTIVE = [0.32, 0.36, 0.33, 1]
BADGE = [0.90, 0.22, 0.27, 1]
BUY_TINT = [1.0, 0.9, 0.55, 1]


def unlock_clip():
    keys = [[0, 0, 0, 0], [0.25, 1.12, 0, 0], [0.4, 1, 0, 0]]
    return {"name": "UnlockFade", "loop": False, "length": 0.4,
            "curves": [{"path": "", "property": "localScale." + axis, "keys": keys}
                       for axis in "xyz"]}


def write_clips(mc):
    mc.write("Resources/%s.anim.json" % UNLOCK_CLIP, unlock_clip())


def _unlock(components):
    """A node the unlock effect shows: its clip plays when the effect reaches it."""
    return list(components) + [{"class": "Engine.Animation", "fields": {
        "m_Animation": UNLOCK_CLIP, "m_PlayAutomatically": False}}]


def write_sprites(mc, size=24):
    for path, colour in STATUS_COLOURS.items():
        row = bytes(int(round(c * 255)) for c in colour) * size
        mc.write_png("Resources/%s.png" % path, size, size, [row] * size)


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def _loca(mc, name, anchor_min, anchor_max, position, size, font_size, key):
    return mc.ui_node(name, anchor_min, anchor_max, position, size, [
        mc.plain_text(font_size), {"class": "Orlin.GameLogic.LocalizeDefaultText",
                                   "fields": {"locaKey": key}}])


def _text(mc, name, anchor_min, anchor_max, position, size, font_size, value=""):
    return mc.ui_node(name, anchor_min, anchor_max, position, size,
                      [mc.advanced_text(font_size, value)])


def _button(mc, name, x, y, key, width=150, height=64, active=True):
    return mc.ui_node(name, [0.5, 0], [0.5, 0], [x, y], [width, height], [
        mc.image(mc.BUTTON), {"class": "Engine.UI.Button"}],
        [mc.label("Label", 0, [width, height], 20, key)], active)


def _upgrade_button(mc, name, path, x, y, key, width=170, active=True):
    """A priced button: the label over the cost; its click raises the button's upgrade."""
    ref = {"$ref": path}
    return mc.ui_node(name, [0.5, 0], [0.5, 0], [x, y], [width, 80], [
        mc.sprite(mc.UPGRADE_ACTIVE, sliced=True),
        {"class": "Engine.UI.Button", "fields": {"m_OnClick": [
            {"target": ref, "method": "OnUpgradeClicked"}]}},
        {"class": "Orlin.UI.UpgradeButton", "fields": {
            "button": ref, "maxedSprite": mc.UPGRADE_INACTIVE,
            "costsText": {"$ref": path + "/Cost"}}}], [
        _loca(mc, "Label", [0, 1], [1, 1], [0, -20], [0, 34], 20, key),
        _text(mc, "Cost", [0, 0], [1, 0], [0, 24], [0, 36], 24)], active)


def _counter_element(mc, value_path, gain_path):
    return {"class": "Orlin.UI.UITextCounterElement", "fields": {
        "currentValueText": {"$ref": value_path}, "upgradedValueText": {"$ref": gain_path}}}


def _progress_bar(mc, name, path, position, size, fill=None, anchor=([0, 1], [1, 1])):
    """A bar at `path` of the parent: the fill over its width and its value as text."""
    fill = fill or mc.MARK
    ref = lambda child: {"$ref": path + "/" + child}
    return mc.ui_node(name, anchor[0], anchor[1], position, size, [
        mc.image(mc.DARK_PANEL), {"class": "Orlin.UI.ProgressBar", "fields": {
            "progressText": ref("Text"), "progressFill": ref("Fill"),
            "overrideColors": True, "overrideNormalColor": fill,
            "overrideFullColor": mc.BUTTON}}], [
        mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
            "color": fill, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
            "raycastTarget": False}}]),
        mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
            "m_FontSize": 22, "m_Alignment": 4, "color": [0.1, 0.1, 0.1, 1],
            "raycastTarget": False}}])])


def _tab(mc, name, x, key, menu_path, method, badge=False):
    """A tab over the close-up's panels: its click shows one panel (bound in the scene); the
    animal's tab carries the "new" badge."""
    children = [mc.label("Label", 0, [200, 48], 20, key)]
    if badge:
        children.append(mc.ui_node("Notifier", [1, 1], [1, 1], [-8, -8], [18, 18],
                                   [mc.image(BADGE)], active=False))
    return mc.ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, 26], [200, 48], [
        mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button", "fields": {"m_OnClick": [
            {"target": {"$ref": menu_path}, "method": method}]}}], children)


def animal_panel(mc, base):
    """The animal panel over the lower half: the visitor's polaroid (photo on its colour, the
    rarity's frame, category and not-captured icons), name, level, eco points per second and
    visit length with the next level's changes, the visits bar, the item's store, and the
    harvest, upgrade, consumables, gallery and photo buttons."""
    p = base + "AnimalPanel/"
    v = p + "Visitor/"
    ref = lambda child: {"$ref": p + child}
    vref = lambda child: {"$ref": v + child}
    polaroid = mc.ui_node("Polaroid", [0, 1], [0, 1], [90, -105], [140, 170], [
        mc.image([0.95, 0.95, 0.9, 1])], [
        mc.ui_node("Background", [0, 1], [1, 1], [0, -62], [-16, 108], [mc.image([1, 1, 1, 1])]),
        mc.ui_node("Photo", [0, 1], [1, 1], [0, -62], [-24, 100], [{
            "class": "Engine.UI.Image", "enabled": False,
            "fields": {"raycastTarget": False, "m_PreserveAspect": True}}]),
        mc.stretched("Frame", [{"class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
        mc.ui_node("Category", [0, 0], [0, 0], [22, 22], [26, 26], [{
            "class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
        mc.ui_node("NotCaptured", [1, 0], [1, 0], [-22, 22], [30, 30], [mc.image(mc.DARK_PANEL)],
                   [mc.label("Glyph", 0, [30, 30], 22, text="?")]),
        mc.ui_node("Notifier", [1, 1], [1, 1], [-8, -8], [18, 18], [mc.image(BADGE)],
                   active=False)])
    stats = lambda name, y, key, value_path: mc.ui_node(name, [0, 1], [1, 1], [80, y], [-200, 40], [
        mc.image(mc.DARK_PANEL)], [
        _loca(mc, "Label", [0, 0], [0.4, 1], [0, 0], [0, 0], 18, key),
        _text(mc, "Value", [0.4, 0], [0.7, 1], [0, 0], [0, 0], 22),
        mc.ui_node("Next", [0.7, 0], [1, 1], [0, 0], [-8, -8], [mc.image(mc.BUTTON)], [
            mc.stretched("Text", [mc.advanced_text(18)])])])
    eco = stats("EcoPerSec", -150, "MENU_CLOSEUP_ECO_PER_SEC_LABEL", v + "EcoPerSec/Value")
    eco["components"].append(_counter_element(mc, v + "EcoPerSec/Value", v + "EcoPerSec/Next/Text"))
    visitor = mc.stretched("Visitor", [], [
        polaroid,
        _text(mc, "Name", [0, 1], [1, 1], [80, -40], [-200, 44], 30),
        mc.ui_node("Level", [0, 1], [1, 1], [80, -90], [-200, 36], [
            _counter_element(mc, v + "Level/Current", v + "Level/Gain")], [
            _text(mc, "Current", [0.3, 0], [0.5, 1], [0, 0], [0, 0], 28),
            _text(mc, "Max", [0.5, 0], [0.7, 1], [0, 0], [0, 0], 24),
            _text(mc, "Gain", [0.7, 0], [0.9, 1], [0, 0], [0, 0], 22)]),
        eco,
        stats("Visit", -196, "MENU_CLOSEUP_VISIT_TIME_LABEL", v + "Visit/Value"),
        _loca(mc, "VisitsLabel", [0, 1], [0, 1], [70, -250], [120, 30], 18,
              "MENU_CLOSEUP_VISITS_LABEL"),
        _progress_bar(mc, "VisitsBar", v + "VisitsBar", [55, -250], [-170, 30],
                      fill=mc.WATER)])
    no_visitor = mc.stretched("NoVisitor", [], [
        _loca(mc, "Text", [0, 1], [1, 1], [0, -120], [-60, 120], 24, "MENU_CLOSEUP_NO_VISITOR")],
        active=False)
    booster = mc.ui_node("BoosterButton", [0.5, 0], [0.5, 0], [175, 112], [150, 64], [
        mc.image(mc.BUTTON), {"class": "Engine.UI.Button"}], [
        mc.ui_node("Fill", [0, 0], [1, 0], [0, 4], [-10, 6], [{
            "class": "Engine.UI.Image", "fields": {
                "color": mc.WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1,
                "raycastTarget": False}}]),
        mc.label("Label", 0, [150, 64], 18, "MENU_CLOSEUP_CONSUMABLES_BUTTON")])
    gallery = mc.ui_node("GalleryButton", [0.5, 0], [0.5, 0], [-175, 38], [150, 52], [
        mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}], [
        mc.label("Label", 0, [150, 52], 18, "MENU_CLOSEUP_GALLERY_BUTTON"),
        mc.ui_node("Sparkles", [1, 1], [1, 1], [-10, -10], [20, 20], [
            {"class": "Engine.ParticleSystem"}], active=False)])
    fields = {
        "animalLevelUpStep": mc.tutorial_content.step_ref("AnimalLevelUp"),
        "animalTapStep": mc.tutorial_content.step_ref("AnimalTap"),
        "galleryButton": ref("GalleryButton"), "collectButton": ref("CollectButton"),
        "boosterButton": ref("BoosterButton"), "infoButton": ref("InfoButton"),
        "boosterFillImage": ref("BoosterButton/Fill"), "upgradeButton": ref("UpgradeButton"),
        "visitsProgressBar": vref("VisitsBar"), "frameImage": vref("Polaroid/Frame"),
        "animalImage": vref("Polaroid/Photo"), "animalBackgroundImage": vref("Polaroid/Background"),
        "animalCategoryImage": vref("Polaroid/Category"),
        "captureIconImage": vref("Polaroid/NotCaptured"), "nameText": vref("Name"),
        "currentLevelText": vref("Level/Current"), "maxLevelText": vref("Level/Max"),
        "nextLevelValueText": vref("EcoPerSec/Next/Text"), "ecoPerSecText": vref("EcoPerSec/Value"),
        "visitDurationText": vref("Visit/Value"), "nextVisitValueText": vref("Visit/Next/Text"),
        "nextLevelStatsContainer": vref("EcoPerSec/Next"),
        "nextVisitStatsContainer": vref("Visit/Next"), "ecoProgressBar": ref("EcoBar"),
        "flashFX": ref("Flash"), "maxUpgradeDummyButton": ref("MaxLevel"), "buttonSfx": "BUTTON",
        "rectsToForceRebuild": [vref("EcoPerSec"), vref("Visit")],
        "syncTextCounter": {"$ref": p[:-1]}, "levelTextCounterElement": vref("Level"),
        "ecoGenTextCounterElement": vref("EcoPerSec"), "animalNotifier": vref("Polaroid/Notifier"),
        "visitorContainer": ref("Visitor"), "noVisitorContainer": ref("NoVisitor")}
    return mc.ui_node("AnimalPanel", [0, 0], [1, 0.5], [0, 0], [0, 0], [
        mc.image(mc.PANEL), {"class": "Orlin.UI.UISyncTextCounter"},
        {"class": "Orlin.UI.AnimalCloseUpMenu", "fields": fields}], [
        visitor, no_visitor,
        _progress_bar(mc, "EcoBar", p + "EcoBar", [0, -300], [-60, 34]),
        _button(mc, "CollectButton", -175, 112, "MENU_CLOSEUP_COLLECT_BUTTON", 150),
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", 0, 112, "BUTTON_UPGRADE_LABEL"),
        mc.ui_node("MaxLevel", [0.5, 0], [0.5, 0], [0, 112], [170, 80], [mc.image(INACTIVE)], [
            mc.label("Label", 0, [170, 80], 20, "MENU_CLOSEUP_MAX_LEVEL")], active=False),
        booster, gallery,
        _button(mc, "InfoButton", 0, 38, "MENU_CLOSEUP_PHOTO_BUTTON", 200, 52),
        mc.stretched("Flash", [{"class": "Engine.UI.Image", "fields": {
            "color": [1, 1, 1, 0.85], "raycastTarget": False}}], active=False)], active=False)


def close_up_menu(mc):
    """The close-up over the lower half: the item panel (icon, name, level, capacity with the next
    level's gain, the store's bar, the running consumable and the five buttons); a tap above the
    panel acts as the HUD's back button."""
    base = mc.MENUS_PATH + "CloseUpMenu/"
    p = base + "ItemPanel/"
    ref = lambda child: {"$ref": p + child}
    consumable = p + "Consumable/Active/"
    bar = _progress_bar(mc, "EcoBar", p + "EcoBar", [0, -230], [-60, 34])
    active_box = mc.stretched("Active", [], [
        mc.ui_node("Fill", [0, 0], [1, 0], [0, 4], [-10, 6], [{
            "class": "Engine.UI.Image", "fields": {
                "color": mc.WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1,
                "raycastTarget": False}}]),
        _text(mc, "Name", [0, 1], [0.5, 1], [0, -16], [0, 28], 20),
        _text(mc, "TargetsHeader", [0.5, 1], [1, 1], [0, -16], [0, 28], 16),
        _text(mc, "Targets", [0.5, 1], [1, 1], [0, -40], [0, 24], 16),
        _text(mc, "EffectHeader", [0, 0], [0.34, 0], [0, 26], [0, 24], 16),
        _text(mc, "EffectName", [0.34, 0], [0.67, 0], [0, 26], [0, 24], 16),
        _text(mc, "EffectValue", [0.67, 0], [1, 0], [0, 26], [0, 24], 18),
        mc.ui_node("Button", [1, 0.5], [1, 0.5], [-30, 0], [50, 50], [
            mc.image(mc.BUTTON), {"class": "Engine.UI.Button"}],
            [mc.label("Glyph", 0, [50, 50], 26, text="+")])], active=False)
    inactive_box = mc.stretched("Inactive", [], [
        _loca(mc, "Text", [0, 0], [0.62, 1], [0, 0], [0, 0], 18, "MENU_CLOSEUP_NO_CONSUMABLE"),
        mc.ui_node("Button", [1, 0.5], [1, 0.5], [-95, 0], [180, 50], [
            mc.image(mc.BUTTON), {"class": "Engine.UI.Button"}], [
            mc.label("Label", 0, [180, 50], 18, "MENU_CLOSEUP_CONSUMABLES_BUTTON")])])
    panel = mc.ui_node("ItemPanel", [0, 0], [1, 0.5], [0, 0], [0, 0], [
        mc.image(mc.PANEL), {"class": "Orlin.UI.UISyncTextCounter"},
        {"class": "Orlin.UI.ItemCloseUpMenu", "fields": {
            "swapHabitatsStep": mc.tutorial_content.step_ref("SwapHabitats"),
            "placeHabitatsStep": mc.tutorial_content.step_ref("HowToPlaceHabitats"),
            "habitatTapStep": mc.tutorial_content.step_ref("Habitat"),
            "consumablesStep": mc.tutorial_content.step_ref("Consumables"),
            "iconImage": ref("IconFrame/Icon"), "nameText": ref("Name"),
            "capacityValueText": ref("Capacity/Value"),
            "nextLevelValueText": ref("Capacity/Next/Text"),
            "nextLevelStatsContainer": ref("Capacity/Next"),
            "currentLevelText": ref("Level/Current"), "maxLevelText": ref("Level/Max"),
            "ecoProgressBar": ref("EcoBar"), "categoryIcon": ref("IconFrame/Category"),
            "maxUpgradeDummyButton": ref("MaxLevel"),
            "rectsToForceRebuild": [ref("Capacity")],
            "boosterButton": ref("Consumable/Active/Button"),
            "inactiveBoosterButton": ref("Consumable/Inactive/Button"),
            "collectButton": ref("CollectButton"), "replaceButton": ref("SwapButton"),
            "infoButton": ref("InfoButton"), "upgradeButton": ref("UpgradeButton"),
            "activeBoosterInfoContainer": ref("Consumable/Active"),
            "inactiveBoosterInfoContainer": ref("Consumable/Inactive"),
            "consumableFillImage": {"$ref": consumable + "Fill"},
            "consumableNameValue": {"$ref": consumable + "Name"},
            "consumableTargetsHeader": {"$ref": consumable + "TargetsHeader"},
            "consumableTargetsValue": {"$ref": consumable + "Targets"},
            "consumableEffectHeader": {"$ref": consumable + "EffectHeader"},
            "consumableEffectName": {"$ref": consumable + "EffectName"},
            "consumableEffectValue": {"$ref": consumable + "EffectValue"},
            "buttonSfx": "BUTTON", "syncTextCounter": {"$ref": p[:-1]},
            "levelTextCounterElement": ref("Level"),
            "capacityTextCounterElement": ref("Capacity")}}], [
        mc.ui_node("IconFrame", [0, 1], [0, 1], [80, -80], [120, 120], [mc.image(mc.DARK_PANEL)], [
            mc.stretched("Icon", [{"class": "Engine.UI.Image", "enabled": False,
                                   "fields": {"raycastTarget": False}}]),
            mc.ui_node("Category", [1, 1], [1, 1], [-14, -14], [28, 28], [{
                "class": "Engine.UI.Image", "enabled": False,
                "fields": {"raycastTarget": False}}])]),
        _text(mc, "Name", [0, 1], [1, 1], [70, -45], [-200, 44], 32),
        mc.ui_node("Level", [0, 1], [1, 1], [70, -95], [-200, 36], [
            _counter_element(mc, p + "Level/Current", p + "Level/Gain")], [
            _text(mc, "Current", [0.3, 0], [0.5, 1], [0, 0], [0, 0], 28),
            _text(mc, "Max", [0.5, 0], [0.7, 1], [0, 0], [0, 0], 24),
            _text(mc, "Gain", [0.7, 0], [0.9, 1], [0, 0], [0, 0], 22)]),
        mc.ui_node("Capacity", [0, 1], [1, 1], [0, -175], [-60, 50], [
            mc.image(mc.DARK_PANEL),
            _counter_element(mc, p + "Capacity/Value", p + "Capacity/Next/Text")], [
            _loca(mc, "Label", [0, 0], [0.4, 1], [0, 0], [0, 0], 22, "MENU_CLOSEUP_CAPACITY_LABEL"),
            _text(mc, "Value", [0.4, 0], [0.7, 1], [0, 0], [0, 0], 26),
            mc.ui_node("Next", [0.7, 0], [1, 1], [0, 0], [-10, -10], [mc.image(mc.BUTTON)], [
                mc.stretched("Text", [mc.advanced_text(22)])])]),
        bar,
        mc.ui_node("Consumable", [0, 1], [1, 1], [0, -292], [-60, 72], [mc.image(mc.DARK_PANEL)],
                   [active_box, inactive_box]),
        _button(mc, "CollectButton", -175, 112, "MENU_CLOSEUP_COLLECT_BUTTON", 150),
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", 0, 112, "BUTTON_UPGRADE_LABEL"),
        mc.ui_node("MaxLevel", [0.5, 0], [0.5, 0], [0, 112], [170, 80], [mc.image(INACTIVE)], [
            mc.label("Label", 0, [170, 80], 20, "MENU_CLOSEUP_MAX_LEVEL")], active=False),
        _button(mc, "SwapButton", 175, 112, "MENU_CLOSEUP_SWAP_BUTTON", 150),
        _button(mc, "InfoButton", 0, 38, "MENU_CLOSEUP_INFO_BUTTON", 200, 52)])
    return mc.stretched("CloseUpMenu", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.CloseUpMenu", "fields": {
            "itemContainer": {"$ref": p[:-1]}, "animalContainer": {"$ref": base + "AnimalPanel"},
            "menuBackground": {"$ref": base + "Background"},
            "animalToggleNotifier": {"$ref": base + "AnimalTab/Notifier"}}}], [
        mc.stretched("Background", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0], "raycastTarget": True}}]),
        panel, animal_panel(mc, base),
        _tab(mc, "ItemTab", -105, "MENU_CLOSEUP_TAB_ITEM", base[:-1], "SetItemViewActive"),
        _tab(mc, "AnimalTab", 105, "MENU_CLOSEUP_TAB_ANIMAL", base[:-1], "SetAnimalViewActive",
             badge=True)],
        active=False)


def placement_entry(mc, base):
    """The placement list's entry template at `base`: frame, icon, name, level, badge, lock."""
    ref = lambda child: {"$ref": base + "/" + child}
    return mc.ui_node("Entry", [0.5, 1], [0.5, 1], [0, 0], ENTRY_SIZE, [
        {"class": "Engine.UI.Image", "fields": {"color": [0.85, 0.9, 0.85, 1]}},
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": ENTRY_SIZE}},
        {"class": "Orlin.UI.UIPlacementMenuItem", "fields": {
            "nameText": ref("Name"), "levelText": ref("Level"), "itemImage": ref("Icon"),
            "statusImage": ref("Status"), "frameImage": {"$ref": base}, "lockObj": ref("Lock"),
            "ecoStausIcon": STATUS_BUY, "replaceStausIcon": STATUS_IN_USE,
            "inactiveColor": LOCKED_TINT, "buyColor": BUY_TINT}}], [
        mc.ui_node("Icon", [0, 0.5], [0, 0.5], [50, 0], [72, 72], [{
            "class": "Engine.UI.Image", "enabled": False, "fields": {"raycastTarget": False}}]),
        _text(mc, "Name", [0, 0], [1, 1], [40, 0], [-220, 0], 26),
        _text(mc, "Level", [1, 0.5], [1, 0.5], [-80, 0], [60, 50], 28),
        mc.ui_node("Status", [1, 1], [1, 1], [-20, -20], [24, 24], [{
            "class": "Engine.UI.Image", "fields": {"raycastTarget": False}}], active=False),
        mc.ui_node("Lock", [1, 0.5], [1, 0.5], [-80, 0], [50, 50], [mc.image(mc.DARK_PANEL)], [
            mc.label("Glyph", 0, [50, 50], 28, text="#")], active=False)])


def placement_menu(mc):
    """The placement list over the lower half: the socket's name and one entry per item it takes
    (copied from the entry template); a tap above the panel acts as the HUD's back button."""
    base = mc.MENUS_PATH + "ItemPlacementMenu/"
    ref = lambda child: {"$ref": base + child}
    rows = mc.scroll_list("List", base + "Panel/", 80, 20, [])
    panel = mc.ui_node("Panel", [0, 0], [1, 0.5], [0, 0], [0, 0], [mc.image(mc.PANEL)], [
        mc.top("Title", 0, 40, [500, 56], [mc.advanced_text(34)]), rows,
        mc.stretched("Templates", [], [placement_entry(mc, base + "Panel/Templates/Entry")],
                     active=False)])
    return mc.stretched("ItemPlacementMenu", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.ItemPlacementMenu", "fields": {
            "menuScrollItem": ref("Panel/Templates/Entry"),
            "scrollItemParent": ref("Panel/List/Content"),
            "socketNameText": ref("Panel/Title"), "menuBackground": ref("Background")}}], [
        mc.stretched("Background", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0], "raycastTarget": True}}]),
        panel], active=False)


def animal_card(mc, base):
    ref = lambda child: {"$ref": base + "/" + child}
    return mc.ui_node("Card", [0.5, 0.5], [0.5, 0.5], [0, 0], CARD_SIZE, [
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": CARD_SIZE}},
        {"class": "Orlin.UI.ItemGalleryAnimalCard", "fields": {
            "lockedFrame": ref("LockedFrame"), "icon": ref("Icon"),
            "percentageText": ref("Percentage"), "changepercentageText": ref("Change"),
            "frame": ref("Frame"), "background": ref("Background"),
            "currentLevel": ref("Level"), "maxLevel": ref("MaxLevel"),
            "categoryIcon": ref("Category")}}], [
        mc.stretched("Frame", [mc.image([0.95, 0.95, 0.9, 1])]),
        mc.ui_node("Background", [0, 1], [1, 1], [0, -50], [-12, 88], [mc.image([1, 1, 1, 1])]),
        mc.ui_node("Icon", [0, 1], [1, 1], [0, -50], [-24, 80], [{
            "class": "Engine.UI.Image", "enabled": False, "fields": {"raycastTarget": False}}]),
        mc.ui_node("Category", [0, 1], [0, 1], [16, -16], [22, 22], [{
            "class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
        mc.ui_node("Percentage", [0, 0], [0.55, 0], [0, 38], [0, 26], [{
            "class": "Engine.UI.Text", "fields": {"m_FontSize": 18, "m_Alignment": 4,
                                                  "color": [0.1, 0.1, 0.1, 1],
                                                  "raycastTarget": False}}]),
        mc.ui_node("Change", [0.55, 0], [1, 0], [0, 38], [0, 26], [{
            "class": "Engine.UI.Text", "fields": {"m_FontSize": 16, "m_Alignment": 3,
                                                  "raycastTarget": False}}]),
        mc.ui_node("Level", [0, 0], [0.5, 0], [0, 12], [0, 22], [{
            "class": "Engine.UI.Text", "fields": {"m_FontSize": 16, "m_Alignment": 5,
                                                  "color": [0.1, 0.1, 0.1, 1],
                                                  "raycastTarget": False}}]),
        mc.ui_node("MaxLevel", [0.5, 0], [1, 0], [0, 12], [0, 22], [{
            "class": "Engine.UI.Text", "fields": {"m_FontSize": 16, "m_Alignment": 3,
                                                  "color": [0.1, 0.1, 0.1, 1],
                                                  "raycastTarget": False}}]),
        mc.stretched("LockedFrame", [mc.image([0, 0, 0, 0.45])], active=False)])


def detail_dialog(mc):
    """The item detail dialog over a dark blocker: the item's picture on its colour, name,
    description, level and category, the capacity line, the animals it attracts, and the buy,
    upgrade and place buttons; the close button and the blocker close it."""
    name = "ItemDetailDialogue"
    base = mc.MENUS_PATH + name + "/"
    p = base + "Panel/"
    ref = lambda child: {"$ref": p + child}
    sheet = mc.ui_node("Capacity", [0, 1], [1, 1], [0, -20], [-40, 44], [
        mc.image(mc.DARK_PANEL),
        {"class": "Orlin.UI.ItemGalleryDataSheetEntry", "fields": {
            "valueText": ref("Unlocked/Sheet/Capacity/Value"),
            "valueIcon": ref("Unlocked/Sheet/Capacity/Icon"),
            "valueDiff": ref("Unlocked/Sheet/Capacity/Diff/Text"),
            "diffContainer": ref("Unlocked/Sheet/Capacity/Diff")}},
        _counter_element(mc, p + "Unlocked/Sheet/Capacity/Value",
                         p + "Unlocked/Sheet/Capacity/Diff/Text")], [
        _loca(mc, "Label", [0, 0], [0.4, 1], [0, 0], [0, 0], 20, "MENU_CLOSEUP_CAPACITY_LABEL"),
        mc.ui_node("Icon", [0.4, 0.5], [0.4, 0.5], [14, 0], [22, 22], [mc.image(mc.MARK)]),
        _text(mc, "Value", [0.45, 0], [0.72, 1], [0, 0], [0, 0], 24),
        mc.ui_node("Diff", [0.72, 0], [1, 1], [0, 0], [-8, -8], [mc.image(mc.BUTTON)], [
            mc.stretched("Text", [mc.advanced_text(20)])])])
    cards = p + "Unlocked/Animals/Cards"
    template = p + "Unlocked/Animals/Templates/Card"
    animals = mc.ui_node("Animals", [0, 1], [1, 1], [0, -170], [-30, 190], [
        {"class": "Orlin.UI.ItemGalleryAnimalRow", "fields": {
            "cardParent": {"$ref": cards}, "card": {"$ref": template}}}], [
        _loca(mc, "Label", [0, 1], [1, 1], [0, -14], [0, 26], 18, "ITEM_DETAIL_ANIMALS_LABEL"),
        mc.ui_node("Cards", [0, 0], [1, 1], [0, -14], [0, -28], [
            {"class": "Engine.UI.HorizontalLayoutGroup", "fields": {
                "m_Spacing": 8, "m_ChildAlignment": 4}}]),
        mc.stretched("Templates", [], [animal_card(mc, template)], active=False)])
    unlocked = mc.ui_node("Unlocked", [0, 0], [1, 0], [0, 250], [0, 290], [], [
        mc.ui_node("Sheet", [0, 1], [1, 1], [0, -25], [0, 50], [
            {"class": "Orlin.UI.ItemGalleryDataSheet", "fields": {
                "capacityEntry": ref("Unlocked/Sheet/Capacity")}}], [sheet]),
        animals])
    locked = mc.ui_node("Locked", [0, 0], [1, 0], [0, 300], [0, 120], [], [
        _loca(mc, "Text", [0, 0], [1, 1], [0, 0], [-40, 0], 22, "ITEM_DETAIL_LOCKED_TEXT")],
        active=False)
    panel = mc.centred("Panel", 0, [500, 820], [mc.image(mc.PANEL), {
        "class": "Quarn.ScaleTransition", "fields": {
            "scale": [-0.1, -0.1, 0], "time": mc.DIALOG_FADE_SECONDS, "easeIn": "AnimationCurve",
            "easeInAnimationCurve": mc.PANEL_POP_CURVE, "easeOut": "QuadIn"}},
        {"class": "Orlin.UI.UISyncTextCounter"}], [
        mc.ui_node("Background", [0, 1], [1, 1], [0, -130], [-40, 220], [mc.image([1, 1, 1, 1])], [
            mc.centred("Icon", 0, [180, 180], [{"class": "Engine.UI.Image", "enabled": False,
                                                "fields": {"raycastTarget": False}}]),
            mc.ui_node("Category", [0, 1], [0, 1], [26, -26], [36, 36], [{
                "class": "Engine.UI.Image", "fields": {"raycastTarget": False}}])]),
        mc.ui_node("Level", [1, 1], [1, 1], [-70, -40], [110, 44], [
            mc.image(mc.DARK_PANEL), _counter_element(mc, p + "Level/Current", p + "Level/Gain")], [
            _text(mc, "Current", [0, 0], [0.45, 1], [0, 0], [0, 0], 26),
            _text(mc, "Max", [0.45, 0], [0.8, 1], [0, 0], [0, 0], 22),
            _text(mc, "Gain", [0.8, 0], [1, 1], [0, 0], [0, 0], 18)]),
        mc.ui_node("Name", [0, 1], [1, 1], [0, -275], [-40, 50], [mc.plain_text(34)]),
        mc.ui_node("Description", [0, 1], [1, 1], [0, -335], [-50, 70], [mc.plain_text(20)]),
        unlocked, locked,
        _upgrade_button(mc, "BuyButton", p + "BuyButton", 0, 90, "BUTTON_BUY_LABEL", 220,
                        active=False),
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", 0, 90, "BUTTON_UPGRADE_LABEL",
                        220, active=False),
        _button(mc, "PlaceButton", 0, 90, "ITEM_DETAIL_PLACE_BUTTON", 220, 80, active=False),
        mc.ui_node("CloseButton", [1, 1], [1, 1], [-10, 10], [56, 56], [
            mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}],
            [mc.label("Glyph", 0, [56, 56], 28, text="x")])])
    fields = {
        "blocker": {"$ref": base + "Blocker"}, "closeButton": ref("CloseButton"),
        "buttonSfx": "BUTTON", "nameText": ref("Name"), "descriptionText": ref("Description"),
        "background": ref("Background"), "icon": ref("Background/Icon"),
        "categoryIcon": ref("Background/Category"),
        "currentLevel": ref("Level/Current"), "maxLevel": ref("Level/Max"),
        "upgradeButton": ref("UpgradeButton"), "buyButton": ref("BuyButton"),
        "placeButton": ref("PlaceButton"), "dataSheet": ref("Unlocked/Sheet"),
        "animalRow": ref("Unlocked/Animals"), "unlockedContainer": ref("Unlocked"),
        "lockedContainer": ref("Locked"), "syncTextCounter": {"$ref": p[:-1]},
        "levelTextCounterElement": ref("Level"),
        "capacityTextCounterElement": ref("Unlocked/Sheet/Capacity")}
    return mc.stretched(name, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                               {"class": "Orlin.UI.ItemDetailDialogue", "fields": fields}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)


def _sheet_entry(mc, name, path, y, key, unit=True, diff=True, icon=False):
    """One value line of a creature's sheet at `path`: label, value (with an icon), unit and the
    next level's change."""
    ref = lambda child: {"$ref": path + "/" + child}
    fields = {"valueText": ref("Value")}
    children = [_loca(mc, "Label", [0, 0], [0.38, 1], [0, 0], [0, 0], 18, key),
                _text(mc, "Value", [0.38, 0], [0.62, 1], [0, 0], [0, 0], 22)]
    if icon:
        fields["valueIcon"] = ref("Icon")
        children.append(mc.ui_node("Icon", [0.38, 0.5], [0.38, 0.5], [10, 0], [18, 18],
                                   [mc.image(mc.MARK)]))
    if unit:
        fields["valueUnit"] = ref("Unit")
        children.append(_text(mc, "Unit", [0.62, 0], [0.74, 1], [0, 0], [0, 0], 16))
    if diff:
        fields.update({"valueDiff": ref("Diff/Text"), "diffContainer": ref("Diff")})
        children.append(mc.ui_node("Diff", [0.74, 0], [1, 1], [0, 0], [-8, -8],
                                   [mc.image(mc.BUTTON)],
                                   [mc.stretched("Text", [mc.advanced_text(18)])]))
    return mc.ui_node(name, [0, 1], [1, 1], [0, y], [-40, 40], [
        mc.image(mc.DARK_PANEL),
        {"class": "Orlin.UI.AnimalGalleryDataSheetEntry", "fields": fields}], children)


def _creature_picture(mc, size):
    """The photo on its colour in the big polaroid frame; the silhouette and the photo, the
    name and the description carry the unlock effect's clip."""
    w, h = size
    return mc.ui_node("Background", [0, 1], [1, 1], [0, -30 - h / 2], [-150, h], [
        mc.image([1, 1, 1, 1])], [
        mc.centred("DarkIcon", 0, [w, w], _unlock([{"class": "Engine.UI.Image", "enabled": False,
                                                    "fields": {"raycastTarget": False}}])),
        mc.centred("Icon", 0, [w, w], _unlock([{"class": "Engine.UI.Image", "enabled": False,
                                                "fields": {"raycastTarget": False}}])),
        mc.stretched("Frame", [{"class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
        mc.ui_node("Category", [0, 1], [0, 1], [26, -26], [36, 36], [{
            "class": "Engine.UI.Image", "fields": {"raycastTarget": False}}])])


def _creature_dialog(mc, name, cls, size, fields, children, picture=(170, 230)):
    base = mc.MENUS_PATH + name + "/"
    p = base + "Panel/"
    ref = lambda child: {"$ref": p + child}
    top = 30 + picture[1]
    fields = dict(fields, **{
        "blocker": {"$ref": base + "Blocker"}, "closeButton": ref("CloseButton"),
        "buttonSfx": "BUTTON", "nameText": ref("Name"), "descriptionText": ref("Description"),
        "background": ref("Background"), "icon": ref("Background/Icon"),
        "darkIcon": ref("Background/DarkIcon"), "frame": ref("Background/Frame"),
        "categoryIcon": ref("Background/Category")})
    panel = mc.centred("Panel", 0, size, [mc.image(mc.PANEL), {
        "class": "Quarn.ScaleTransition", "fields": {
            "scale": [-0.1, -0.1, 0], "time": mc.DIALOG_FADE_SECONDS, "easeIn": "AnimationCurve",
            "easeInAnimationCurve": mc.PANEL_POP_CURVE, "easeOut": "QuadIn"}},
        {"class": "Orlin.UI.UISyncTextCounter"}], [
        _creature_picture(mc, picture),
        mc.ui_node("Name", [0, 1], [1, 1], [0, -top - 30], [-40, 50],
                   _unlock([mc.plain_text(32)])),
        mc.ui_node("Description", [0, 1], [1, 1], [0, -top - 85], [-50, 60],
                   _unlock([mc.plain_text(20)]))] + children + [
        mc.ui_node("CloseButton", [1, 1], [1, 1], [-10, 10], [56, 56], [
            mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}],
            [mc.label("Glyph", 0, [56, 56], 28, text="x")])])
    return mc.stretched(name, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                               {"class": cls, "fields": fields}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)


def animal_detail_dialog(mc):
    """The animal's detail dialog: its polaroid, name and description, level, the sheet of its
    eco points per second, visit length and family, the visits toward the next level and the
    upgrade."""
    name = "AnimalDetailDialogue"
    p = mc.MENUS_PATH + name + "/Panel/"
    ref = lambda child: {"$ref": p + child}
    sheet = mc.ui_node("Sheet", [0, 1], [1, 1], [0, -440], [0, 140], [
        {"class": "Orlin.UI.AnimalGalleryDataSheet", "fields": {
            "ecoGenEntry": ref("Sheet/Eco"), "visitEntry": ref("Sheet/Visit"),
            "familyEntry": ref("Sheet/Family")}}], [
        _sheet_entry(mc, "Eco", p + "Sheet/Eco", -20, "ANIMAL_DETAIL_ECO_LABEL", icon=True),
        _sheet_entry(mc, "Visit", p + "Sheet/Visit", -66, "ANIMAL_DETAIL_VISIT_LABEL"),
        _sheet_entry(mc, "Family", p + "Sheet/Family", -112, "ANIMAL_DETAIL_FAMILY_LABEL",
                     unit=False, diff=False)])
    for entry, value in (("Eco", "Value"), ("Visit", "Value")):
        sheet["children"][0 if entry == "Eco" else 1]["components"].append(
            _counter_element(mc, p + "Sheet/%s/%s" % (entry, value), p + "Sheet/%s/Diff/Text" % entry))
    children = [
        mc.ui_node("Level", [1, 1], [1, 1], [-70, -40], [110, 44], [
            mc.image(mc.DARK_PANEL), _counter_element(mc, p + "Level/Current", p + "Level/Gain")], [
            _text(mc, "Current", [0, 0], [0.45, 1], [0, 0], [0, 0], 26),
            _text(mc, "Max", [0.45, 0], [0.8, 1], [0, 0], [0, 0], 22),
            _text(mc, "Gain", [0.8, 0], [1, 1], [0, 0], [0, 0], 18)]),
        sheet,
        _loca(mc, "VisitsLabel", [0, 0], [1, 0], [0, 190], [0, 26], 18,
              "MENU_CLOSEUP_VISITS_LABEL"),
        _progress_bar(mc, "VisitsBar", p + "VisitsBar", [0, 160], [-80, 30], fill=mc.WATER,
                      anchor=([0, 0], [1, 0])),
        _upgrade_button(mc, "UpgradeButton", p + "UpgradeButton", 0, 70, "BUTTON_UPGRADE_LABEL",
                        220, active=False)]
    fields = {"currentLevel": ref("Level/Current"), "maxLevel": ref("Level/Max"),
              "upgradeButton": ref("UpgradeButton"), "progressBar": ref("VisitsBar"),
              "dataSheet": ref("Sheet"), "syncTextCounter": {"$ref": p[:-1]},
              "levelTextCounterElement": ref("Level"), "ecoGenTextCounterElement": ref("Sheet/Eco"),
              "visitDurationTextCounterElement": ref("Sheet/Visit")}
    return _creature_dialog(mc, name, "Orlin.UI.AnimalDetailDialogue", [500, 820], fields,
                            children)


def mythical_detail_dialog(mc):
    """The mythical creature's detail dialog: its picture, name, description, bonus and stay."""
    name = "MythicalDetailViewDialogue"
    p = mc.MENUS_PATH + name + "/Panel/"
    ref = lambda child: {"$ref": p + child}
    line = lambda label, y, key: mc.ui_node(label, [0, 1], [1, 1], [0, y], [-40, 40], [
        mc.image(mc.DARK_PANEL)], [
        _loca(mc, "Label", [0, 0], [0.45, 1], [0, 0], [0, 0], 18, key),
        _text(mc, "Value", [0.45, 0], [1, 1], [0, 0], [0, 0], 22)])
    sheet = mc.ui_node("Sheet", [0, 1], [1, 1], [0, -440], [0, 100], [
        {"class": "Orlin.UI.MythicalGalleryDataSheet", "fields": {
            "ecoGenText": ref("Sheet/Boost/Value"), "visitTimeText": ref("Sheet/Stay/Value")}}], [
        line("Boost", -20, "MYTHICAL_DETAIL_BOOST_LABEL"),
        line("Stay", -66, "MYTHICAL_DETAIL_STAY_LABEL")])
    return _creature_dialog(mc, name, "Orlin.UI.MythicalDetailViewDialogue", [500, 600],
                            {"dataSheet": ref("Sheet")}, [sheet])


def animal_overview_dialog(mc):
    """A minimal animal dialog that nothing opens: a panel with its close button."""
    name = "AnimalOverviewDialogue"
    base = mc.MENUS_PATH + name + "/"
    panel = mc.centred("Panel", 0, [420, 300], [mc.image(mc.PANEL)], [
        mc.ui_node("CloseButton", [1, 1], [1, 1], [-10, 10], [56, 56], [
            mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}],
            [mc.label("Glyph", 0, [56, 56], 28, text="x")])])
    return mc.stretched(name, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                               {"class": "Orlin.UI.AnimalOverviewDialogue", "fields": {
                                   "blocker": {"$ref": base + "Blocker"},
                                   "closeButton": {"$ref": base + "Panel/CloseButton"}}}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)


ROW_SIZE = [540, 170]
ROW_COLOUR = [0.10, 0.20, 0.14, 1]


def consumable_row(mc, base):
    """The consumables menu's row template at `base`: icon, name, description, owned units, the
    effect and its duration, the countdown bar, and the use and buy buttons."""
    ref = lambda child: {"$ref": base + "/" + child}
    use = base + "/UseButton/"
    at = lambda name, x, y, w, h, components=(), children=(), active=True: mc.ui_node(
        name, [0, 1], [0, 1], [x + w / 2, y], [w, h], components, children, active)
    return mc.ui_node("Row", [0.5, 1], [0.5, 1], [0, 0], ROW_SIZE, [
        mc.image(ROW_COLOUR),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": ROW_SIZE}},
        {"class": "Orlin.UI.ConsumableView", "fields": {
            "consumableName": ref("Name"), "consumableDescription": ref("Description"),
            "consumableIcon": ref("Icon"), "ownedConsumableAmount": ref("Owned/Value"),
            "effectName": ref("Effect/Label"), "effectValue": ref("Effect/Value"),
            "effectDurationValue": ref("Duration/Value"),
            "remainingTimeFilling": ref("Remaining/Fill"),
            "remainingTimeValue": ref("Remaining/Text"), "useButton": ref("UseButton"),
            "costAmount": ref("BuyButton/Cost"), "buyButton": ref("BuyButton"),
            "activeConsumableOverlay": ref("ActiveOverlay"),
            "useConsumableTextContainer": {"$ref": use + "Use"},
            "activeConsumableTextContainer": {"$ref": use + "Active"}}}], [
        mc.stretched("ActiveOverlay", [{"class": "Engine.UI.Image", "fields": {
            "color": [0.98, 0.86, 0.35, 0.18], "raycastTarget": False}}], active=False),
        at("Icon", 15, -60, 80, 80, [{"class": "Engine.UI.Image", "enabled": False,
                                      "fields": {"raycastTarget": False}}]),
        at("Owned", 5, -118, 100, 28, [], [
            _loca(mc, "Label", [0, 0], [0.65, 1], [0, 0], [0, 0], 13, "MENU_CONSUMABLES_OWNED"),
            _text(mc, "Value", [0.65, 0], [1, 1], [0, 0], [0, 0], 18)]),
        at("Name", 110, -22, 400, 32, [mc.advanced_text(24)]),
        at("Description", 110, -52, 400, 26, [mc.advanced_text(15)]),
        at("Effect", 110, -84, 210, 26, [], [
            _text(mc, "Label", [0, 0], [0.68, 1], [0, 0], [0, 0], 15),
            _text(mc, "Value", [0.68, 0], [1, 1], [0, 0], [0, 0], 18)]),
        at("Duration", 330, -84, 190, 26, [], [
            _loca(mc, "Label", [0, 0], [0.5, 1], [0, 0], [0, 0], 15, "MENU_CONSUMABLES_DURATION"),
            _text(mc, "Value", [0.5, 0], [1, 1], [0, 0], [0, 0], 18)]),
        at("Remaining", 110, -116, 410, 24, [mc.image(mc.DARK_PANEL)], [
            mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": mc.WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1,
                "raycastTarget": False}}]),
            mc.stretched("Text", [mc.advanced_text(16)])]),
        at("UseButton", 250, -150, 140, 40, [mc.image(mc.BUTTON), {"class": "Engine.UI.Button"}], [
            mc.stretched("Use", [], [mc.label("Label", 0, [140, 40], 18, "MENU_CONSUMABLES_USE")]),
            mc.stretched("Active", [], [
                mc.label("Label", 0, [140, 40], 18, "MENU_CONSUMABLES_ACTIVE")], active=False)]),
        at("BuyButton", 400, -150, 120, 40, [mc.image(mc.MARK), {"class": "Engine.UI.Button"}], [
            mc.icon("Acorn", [0, 0.5], [20, 0], [24, 24], "Acorn"),
            _text(mc, "Cost", [0.3, 0], [1, 1], [0, 0], [0, 0], 20)])])


def consumable_menu(mc):
    """The consumables menu over the full screen below the top bar: a title and one row per
    consumable the socket's item accepts (copied from the row template)."""
    base = mc.MENUS_PATH + "ConsumableMenu/"
    rows = mc.scroll_list("List", base, 70, 20, [])
    return mc.ui_node("ConsumableMenu", [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.ConsumableMenu", "fields": {
            "consumableBlueprint": {"$ref": base + "Templates/Row"},
            "consumableParentTransform": {"$ref": base + "List/Content"}}},
        mc.backdrop()], [
        mc.top("Title", 0, 35, [500, 50], [mc.plain_text(30, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "MENU_CONSUMABLES_TITLE"}}]),
        rows,
        mc.stretched("Templates", [], [consumable_row(mc, base + "Templates/Row")],
                     active=False)], active=False)


def menus(mc):
    """The menus, drawn below the HUD so that its counters and back button stay on top."""
    return [close_up_menu(mc), placement_menu(mc), consumable_menu(mc)]


DIALOGS = ["ItemDetailDialogue", "AnimalDetailDialogue", "MythicalDetailViewDialogue",
           "AnimalOverviewDialogue"]


def dialogs(mc):
    return [detail_dialog(mc), animal_detail_dialog(mc), mythical_detail_dialog(mc),
            animal_overview_dialog(mc)]
