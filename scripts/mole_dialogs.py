"""The mole's two dialogs as archetypes: the reward choice (two offers side by side, each with its
video button, over the lower half of the screen while the camera looks at the mole) and the
claim of an instant reward (the amount, its currency and the claim button). make_content.py
calls these with itself as `mc` (its layout helpers and texts), writes the archetypes below
archetypes/UI/Dialogs/ and instances them below the menu manager among the modal dialogs."""

CHOICE, CLAIM = "MoleRewardDialogue", "MoleClaimCurrencyRewardDialogue"
DIALOGS = [CHOICE, CLAIM]

# Texts of these dialogs: key -> (de, en, fr, it).
TEXTS = {
    "MOLE_DIALOGUE_TITLE": ("Der Maulwurf hat etwas gefunden", "The mole found something",
                            "La taupe a trouvé quelque chose", "La talpa ha trovato qualcosa"),
    "MOLE_DIALOGUE_CHOOSE": ("Sieh ein Video und wähle eine Belohnung",
                             "Watch a video to take a reward",
                             "Regarde une vidéo pour prendre une récompense",
                             "Guarda un video per prendere una ricompensa"),
    "MOLE_DIALOGUE_GONE": ("Der Maulwurf ist wieder in seinem Bau.",
                           "The mole went back into its burrow.",
                           "La taupe est retournée dans son terrier.",
                           "La talpa è tornata nella sua tana."),
    "MOLE_DIALOGUE_WATCH": ("Ansehen", "Watch", "Regarder", "Guarda"),
    "MOLE_CLAIM_TITLE": ("Belohnung des Maulwurfs", "The mole's reward",
                         "Récompense de la taupe", "Ricompensa della talpa"),
    "MOLE_CLAIM_BUTTON": ("Einsammeln", "Collect", "Récupérer", "Raccogli"),
}

OFFER_SIZE = [228, 340]


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def _text(mc, name, y, size, font_size):
    return mc.centred(name, y, size, [mc.advanced_text(font_size)])


def _close_button(mc):
    return mc.ui_node("CloseButton", [1, 1], [1, 1], [-30, -30], [44, 44], [
        mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}],
        [mc.label("Glyph", 0, [44, 44], 24, text="x")])


def _offer(mc, name, x):
    """One offer: its picture (shown once loaded), name, description, duration, bonus with its
    currency, and the video button."""
    return mc.ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, -20], OFFER_SIZE, [
        mc.frame_image("Panel", raycast=False)], [
        mc.centred("Icon", 110, [84, 84], [{"class": "Engine.UI.Image", "enabled": False,
                                           "fields": {"raycastTarget": False,
                                                      "m_PreserveAspect": True}}]),
        _text(mc, "Title", 50, [210, 34], 22),
        _text(mc, "Description", 0, [210, 60], 16),
        _text(mc, "Duration", -44, [210, 28], 18),
        mc.centred("Bonus", -78, [210, 36], [], [
            mc.ui_node("Currency", [0.5, 0.5], [0.5, 0.5], [-80, 0], [28, 28], [
                mc.sprite(mc.ICONS + "Eco", raycast=False, m_PreserveAspect=True)]),
            mc.ui_node("Text", [0.5, 0.5], [0.5, 0.5], [14, 0], [170, 36],
                       [mc.advanced_text(22)])]),
        mc.ui_node("WatchButton", [0.5, 0.5], [0.5, 0.5], [0, -134], [180, 56], [
            mc.frame_image("ButtonGold"), mc.swap_button(mc.FRAMES + "ButtonGold")], [
            mc.ui_node("Video", [0.5, 0.5], [0.5, 0.5], [-56, 0], [32, 32], [
                mc.sprite(mc.ICONS + "Video", raycast=False, m_PreserveAspect=True)]),
            mc.label("Label", 0, [100, 56], 22, "MOLE_DIALOGUE_WATCH")])])


def choice_dialog(mc):
    base = CHOICE + "/"
    p = base + "Panel/"
    ref = lambda path: {"$ref": p + path}
    offers = "Shown/"
    fields = {"blocker": {"$ref": base + "Blocker"}, "closeButton": ref("CloseButton"),
              "closeButtonSfx": "BUTTON",
              "hiddenMoleUiContainer": ref("Hidden"), "shownMoleUiContainer": ref("Shown")}
    for order, offer in (("first", "First"), ("second", "Second")):
        o = offers + offer + "/"
        fields[order + "BoosterAdButtons"] = [ref(o + "WatchButton")]
        fields[order + "BoosterTitleLabel"] = ref(o + "Title")
        fields[order + "BoosterDescriptionLabel"] = ref(o + "Description")
        fields[order + "BoosterDurationLabel"] = ref(o + "Duration")
        fields[order + "BoosterBonusLabel"] = ref(o + "Bonus/Text")
        fields[order + "BoosterBonusCurrencyIcon"] = ref(o + "Bonus/Currency")
        fields[order + "BoosterIcon"] = ref(o + "Icon")
    # The lower half of the screen: the camera shows the mole above it.
    panel = mc.ui_node("Panel", [0.5, 0], [0.5, 0], [0, 250], [500, 470], [
        mc.frame_image("Panel"), {
            "class": "Quarn.ScaleTransition", "fields": {
                "scale": [-0.1, -0.1, 0], "time": mc.DIALOG_FADE_SECONDS,
                "easeIn": "AnimationCurve", "easeInAnimationCurve": mc.PANEL_POP_CURVE,
                "easeOut": "QuadIn"}}], [
        mc.label("Title", 196, [400, 44], 24, "MOLE_DIALOGUE_TITLE", bold=True),
        mc.stretched("Shown", [], [
            mc.label("Hint", 160, [440, 30], 18, "MOLE_DIALOGUE_CHOOSE"),
            _offer(mc, "First", -118), _offer(mc, "Second", 118)]),
        mc.stretched("Hidden", [], [
            mc.label("Text", 0, [420, 100], 24, "MOLE_DIALOGUE_GONE")], active=False),
        _close_button(mc)])
    root = mc.stretched(CHOICE, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                                 {"class": "Orlin.UI.MoleRewardDialogue", "fields": fields}], [
        # Light: the mole stays in view above the panel.
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0.15], "raycastTarget": True}}]), panel], active=False)
    return {"nodes": [root]}


def claim_dialog(mc):
    base = CLAIM + "/"
    p = base + "Panel/"
    ref = lambda path: {"$ref": p + path}
    fields = {"blocker": {"$ref": base + "Blocker"}, "closeButton": ref("CloseButton"),
              "claimRewardButton": ref("ClaimButton"), "claimRewardSfx": "BUTTON",
              "claimRewardButtonSprite": ref("ClaimButton"),
              "ecoRewardClaimButtonSprite": mc.FRAMES + "Button",
              "goldenAcornRewardClaimButtonSprite": mc.FRAMES + "ButtonGold",
              "smallCurrencyIcon": ref("Amount/Currency"), "rewardAmount": ref("Amount/Text"),
              "largeCurrencyIcon": ref("Large")}
    panel = mc.centred("Panel", 0, [420, 460], [mc.frame_image("Panel"), {
        "class": "Quarn.ScaleTransition", "fields": {
            "scale": [-0.15, -0.15, 0], "time": mc.DIALOG_FADE_SECONDS,
            "easeIn": "AnimationCurve", "easeInAnimationCurve": mc.PANEL_POP_CURVE,
            "easeOut": "QuadIn"}}], [
        mc.label("Title", 180, [380, 50], 30, "MOLE_CLAIM_TITLE", bold=True),
        mc.centred("Large", 70, [140, 140], [{"class": "Engine.UI.Image", "enabled": False,
                                              "fields": {"raycastTarget": False,
                                                         "m_PreserveAspect": True}}]),
        mc.centred("Amount", -40, [300, 56], [], [
            mc.ui_node("Currency", [0.5, 0.5], [0.5, 0.5], [-100, 0], [40, 40], [
                mc.sprite(mc.ICONS + "Eco", raycast=False, m_PreserveAspect=True)]),
            _text(mc, "Text", 0, [180, 56], 40)]),
        mc.ui_node("ClaimButton", [0.5, 0.5], [0.5, 0.5], [0, -140], [240, 72], [
            mc.frame_image("Button")], [mc.label("Label", 0, [240, 72], 26, "MOLE_CLAIM_BUTTON")]),
        _close_button(mc)])
    root = mc.stretched(CLAIM, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                                {"class": "Orlin.UI.MoleClaimCurrencyRewardDialogue",
                                 "fields": fields}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)
    return {"nodes": [root]}


def archetypes(mc):
    """(path below content/, document) of both dialogs."""
    return [("archetypes/UI/Dialogs/%s.json" % CHOICE, choice_dialog(mc)),
            ("archetypes/UI/Dialogs/%s.json" % CLAIM, claim_dialog(mc))]


def nodes():
    """The instances below the menu manager (the claim over the choice)."""
    return [{"archetype": "UI/Dialogs/" + name} for name in DIALOGS]
