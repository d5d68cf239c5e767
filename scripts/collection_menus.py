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
}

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


def close_up_menu(mc):
    """The close-up over the lower half: the item panel (icon, name, level, capacity with the next
    level's gain, the store's bar, the running consumable and the five buttons); a tap above the
    panel acts as the HUD's back button."""
    base = mc.MENUS_PATH + "CloseUpMenu/"
    p = base + "ItemPanel/"
    ref = lambda child: {"$ref": p + child}
    consumable = p + "Consumable/Active/"
    bar = mc.ui_node("EcoBar", [0, 1], [1, 1], [0, -230], [-60, 34], [
        mc.image(mc.DARK_PANEL), {"class": "Orlin.UI.ProgressBar", "fields": {
            "progressText": ref("EcoBar/Text"), "progressFill": ref("EcoBar/Fill"),
            "overrideColors": True, "overrideNormalColor": mc.MARK,
            "overrideFullColor": mc.BUTTON}}], [
        mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
            "raycastTarget": False}}]),
        mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
            "m_FontSize": 22, "m_Alignment": 4, "color": [0.1, 0.1, 0.1, 1],
            "raycastTarget": False}}])])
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
            "itemContainer": {"$ref": p[:-1]}, "menuBackground": {"$ref": base + "Background"},
            "animalToggleNotifier": {"$ref": base + "AnimalNotifier"}}}], [
        mc.stretched("Background", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0], "raycastTarget": True}}]),
        panel,
        mc.ui_node("AnimalNotifier", [1, 0.5], [1, 0.5], [-20, -12], [18, 18],
                   [mc.image(BADGE)], active=False)], active=False)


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


def menus(mc):
    """The menus, drawn below the HUD so that its counters and back button stay on top."""
    return [close_up_menu(mc), placement_menu(mc)]


DIALOGS = ["ItemDetailDialogue"]


def dialogs(mc):
    return [detail_dialog(mc)]
