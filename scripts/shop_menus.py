"""The shop of the game scene: the shop menu with its four category toggles and pages (offers,
boosters, eco points, golden acorns), the card templates each page copies per store item, and
the shop's confirmation dialogs. make_content.py calls these with itself as `mc` (its layout
helpers and texts), puts the menu after the HUD and the dialogs among the modal dialogs."""

CATEGORIES = (("Offers", "Cart", ("Angebote", "Offers", "Offres", "Offerte")),
              ("Booster", "Upgrade", ("Booster", "Boosters", "Boosters", "Booster")),
              ("Eco", "Eco", ("Ökopunkte", "Eco points", "Points éco", "Punti eco")),
              ("GoldenAcorn", "Acorn", ("Goldeicheln", "Golden acorns", "Glands d'or",
                                        "Ghiande d'oro")))

# Texts of these screens: key -> (de, en, fr, it).
TEXTS = {
    "MENU_SHOP_PURCHASE_FAILED": ("Der Kauf ist fehlgeschlagen. Es wurde nichts abgebucht.",
                                  "The purchase failed. Nothing was charged.",
                                  "L'achat a échoué. Rien n'a été débité.",
                                  "L'acquisto non è riuscito. Nulla è stato addebitato."),
    "MENU_SHOP_PACKAGES_HEADER": ("Pakete", "Packages", "Packs", "Pacchetti"),
    "MENU_SHOP_FREE_OFFERS_HEADER": ("Gratis", "Free", "Gratuit", "Gratis"),
    "MENU_SHOP_DAILY_OFFERS_HEADER": ("Tagesangebote", "Daily offers", "Offres du jour",
                                      "Offerte del giorno"),
    "MENU_SHOP_REROLL_VIDEO": ("Video", "Video", "Vidéo", "Video"),
    "MENU_SHOP_OFFER_SOLD_OUT": ("Ausverkauft", "Sold out", "Épuisé", "Esaurito"),
    "MENU_SHOP_BOOSTER_DURATION_LABEL": ("Dauer", "Duration", "Durée", "Durata"),
    "MENU_SHOP_BOOSTER_COOLDOWN_LABEL": ("Abklingzeit", "Cooldown", "Recharge", "Ricarica"),
    "MENU_SHOP_BOOSTER_USE_BUTTON": ("Starten", "Start", "Lancer", "Avvia"),
    "MENU_SHOP_BOOSTER_RESET_BUTTON": ("Video: sofort bereit", "Video: ready now",
                                       "Vidéo : prêt tout de suite", "Video: subito pronto"),
    "MENU_SHOP_BOOSTER_MAX_LEVEL": ("Höchste Stufe", "Top level", "Niveau maximal",
                                    "Livello massimo"),
    "MENU_SHOP_CONSUMABLE_REPLACE_HEADER": ("Das laufende Verbrauchsgut ersetzen?",
                                            "Replace the running consumable?",
                                            "Remplacer le consommable en cours ?",
                                            "Sostituire il consumabile in corso?"),
    "MENU_SHOP_CONSUMABLE_REPLACE_BUTTON": ("Ersetzen", "Replace", "Remplacer", "Sostituisci"),
}

CARD_SIZE = [480, 120]
CARD = [0.93, 0.95, 0.90, 1]
DARK = [0.1, 0.1, 0.1, 1]


def category_key(name):
    return "MENU_SHOP_CATEGORY_%s_LABEL" % name.upper()


def add_texts(mc):
    for name, _, title in CATEGORIES:
        mc.text(category_key(name), title)
    for key, values in TEXTS.items():
        mc.text(key, values)


def _text(mc, name, anchor_min, anchor_max, position, size, font_size, colour=None, bold=False,
          alignment=4):
    t = mc.plain_text(font_size, bold=bold)
    t["fields"]["m_Alignment"] = alignment
    if colour:
        t["fields"]["color"] = colour
    return mc.ui_node(name, anchor_min, anchor_max, position, size, [t])


def _loca(mc, name, anchor_min, anchor_max, position, size, font_size, key, colour=None):
    node = _text(mc, name, anchor_min, anchor_max, position, size, font_size, colour)
    node["components"].append({"class": "Orlin.GameLogic.LocalizeDefaultText",
                               "fields": {"locaKey": key}})
    return node


def _picture(mc, name, anchor, position, size, sprite=None, enabled=True):
    """An image never hit by taps: a fixed icon, or (no sprite) one the screen fills in."""
    fields = {"raycastTarget": False, "m_PreserveAspect": True}
    if sprite:
        fields["m_Sprite"] = mc.ICONS + sprite
    component = {"class": "Engine.UI.Image", "fields": fields}
    if not enabled:
        component["enabled"] = False
    return mc.ui_node(name, anchor, anchor, position, size, [component])


def _button(mc, name, anchor, position, size, children, on_click=None):
    button = {"class": "Engine.UI.Button"}
    if on_click:
        button["fields"] = {"m_OnClick": [on_click]}
    return mc.ui_node(name, anchor, anchor, position, size, [mc.frame_image("Button"), button],
                      children)


def _notice(mc, name, y, key):
    """A line of the page that tells the player a purchase failed (hidden until then)."""
    return mc.ui_node(name, [0, 0], [1, 0], [0, y], [-40, 60], [mc.image([0.55, 0.12, 0.12, 0.92])],
                      [_loca(mc, "Text", [0, 0], [1, 1], [0, 0], [-20, 0], 20, key)],
                      active=False)


def _list_page(mc, base, name, key, list_children=(), extra=()):
    """A page: its header and a scroll list below it."""
    return mc.stretched(name, [], [
        mc.top("Header", 0, 30, [480, 50], [mc.plain_text(30, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText", "fields": {"locaKey": key}}]),
        mc.scroll_list("List", base + name + "/", 60, 0, list(list_children))] + list(extra),
        active=False)


# ---- Currency pages

def currency_card(mc, path):
    """A currency offer: its picture, the currency it gives and the buy button with the cost."""
    ref = lambda child: {"$ref": path + "/" + child}
    # Pooled copies are told apart by the template's name: no other template may be called so.
    return mc.ui_node("CurrencyCard", [0.5, 1], [0.5, 1], [0, 0], CARD_SIZE, [
        mc.image(CARD),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": CARD_SIZE}},
        {"class": "Orlin.Shop.ShopCurrencyOffer", "fields": {
            "offerIcon": ref("OfferIcon"), "rewardIcon": ref("Reward/Icon"),
            "costIcon": ref("BuyButton/CostIcon"), "offerName": ref("Name"),
            "rewardAmount": ref("Reward/Amount"), "costAmount": ref("BuyButton/Cost"),
            "buyButton": ref("BuyButton")}}], [
        _picture(mc, "OfferIcon", [0, 0.5], [65, 0], [100, 100], enabled=False),
        _text(mc, "Name", [0, 1], [1, 1], [20, -24], [-220, 34], 20, DARK),
        mc.ui_node("Reward", [0.5, 0.5], [0.5, 0.5], [-30, -12], [180, 50], [], [
            _picture(mc, "Icon", [0, 0.5], [22, 0], [40, 40]),
            _text(mc, "Amount", [0, 0], [1, 1], [26, 0], [-52, 0], 28, DARK, bold=True)]),
        _button(mc, "BuyButton", [1, 0.5], [-85, 0], [150, 70], [
            _picture(mc, "CostIcon", [0, 0.5], [26, 0], [30, 30]),
            _text(mc, "Cost", [0, 0], [1, 1], [14, 0], [-36, 0], 24)])])


def eco_page(mc, base):
    page = base + "EcoPage/"
    template = page + "Templates/CurrencyCard"
    node = _list_page(mc, base, "EcoPage", category_key("Eco"), extra=[
        _notice(mc, "PurchaseFailed", 50, "MENU_SHOP_PURCHASE_FAILED"),
        mc.stretched("Templates", [], [currency_card(mc, template)], active=False)])
    node["components"].append({"class": "Orlin.Shop.ShopEcoPointsView", "fields": {
        "currencyOfferBlueprint": {"$ref": template},
        "currencyOfferContainer": {"$ref": page + "List/Content"},
        "purchaseFailedNotice": {"$ref": page + "PurchaseFailed"}}})
    return node


def golden_acorn_page(mc, base):
    page = base + "GoldenAcornPage/"
    template = page + "Templates/CurrencyCard"
    node = _list_page(mc, base, "GoldenAcornPage", category_key("GoldenAcorn"), extra=[
        mc.stretched("Templates", [], [currency_card(mc, template)], active=False)])
    node["components"].append({"class": "Orlin.Shop.ShopHardCurrencyView", "fields": {
        "currencyOfferBlueprint": {"$ref": template},
        "currencyOfferContainer": {"$ref": page + "List/Content"}}})
    return node


# ---- Dialogs

def _dialog(mc, name, cls, panel_size, children, fields):
    """A shop dialog over a dark blocker: a popping panel with a close button and the children;
    `fields` are the dialog's own settings, as paths below its panel."""
    base = mc.MENUS_PATH + name + "/"
    p = base + "Panel/"
    values = {"blocker": {"$ref": base + "Blocker"}, "closeButton": {"$ref": p + "CloseButton"}}
    values.update({k: ({"$ref": p + v} if isinstance(v, str) and not v.startswith("=") else
                       (v[1:] if isinstance(v, str) else v)) for k, v in fields.items()})
    panel = mc.centred("Panel", 0, panel_size, [mc.image(mc.PANEL), {
        "class": "Quarn.ScaleTransition", "fields": {
            "scale": [-0.1, -0.1, 0], "time": mc.DIALOG_FADE_SECONDS, "easeIn": "AnimationCurve",
            "easeInAnimationCurve": mc.PANEL_POP_CURVE, "easeOut": "QuadIn"}}],
        list(children) + [mc.ui_node("CloseButton", [1, 1], [1, 1], [-10, 10], [56, 56], [
            mc.image(mc.DARK_PANEL), {"class": "Engine.UI.Button"}],
            [mc.label("Glyph", 0, [56, 56], 28, text="x")])])
    return mc.stretched(name, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                               {"class": cls, "fields": values}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)


def _confirm_button(mc, y=50, width=240):
    return _button(mc, "ConfirmButton", [0.5, 0], [0, y], [width, 72], [
        _picture(mc, "CostIcon", [0, 0.5], [30, 0], [32, 32], "Acorn"),
        _text(mc, "Cost", [0, 0], [1, 1], [16, 0], [-40, 0], 26)])


def currency_dialog(mc):
    """Eco points for golden acorns: the offer's picture, the points it gives and the price."""
    return _dialog(mc, "ConfirmCurrencyPurchaseDialogue", "Orlin.Shop.ConfirmCurrencyPurchaseDialogue",
                   [440, 460], [
        _text(mc, "Header", [0, 1], [1, 1], [0, -45], [-80, 50], 30, bold=True),
        _picture(mc, "OfferIcon", [0.5, 0.5], [0, 60], [150, 150], enabled=False),
        mc.ui_node("Reward", [0.5, 0.5], [0.5, 0.5], [0, -50], [220, 50], [], [
            _picture(mc, "Icon", [0, 0.5], [22, 0], [40, 40]),
            _text(mc, "Amount", [0, 0], [1, 1], [26, 0], [-52, 0], 30, bold=True)]),
        _confirm_button(mc)], {
        "headerText": "Header", "offerIcon": "OfferIcon", "rewardIcon": "Reward/Icon",
        "rewardAmount": "Reward/Amount", "costIcon": "ConfirmButton/CostIcon",
        "costAmount": "ConfirmButton/Cost", "confirmPurchaseButton": "ConfirmButton"})


# ---- Booster page

BOOSTER_SIZE = [480, 300]
CONSUMABLE_SIZE = [480, 150]


def _counted(mc, name, anchor_min, anchor_max, position, size, font_size, colour=DARK):
    """A count-up text: the value an upgrade counts from, or the gain it counts in."""
    t = mc.advanced_text(font_size)
    t["fields"]["color"] = colour
    return mc.ui_node(name, anchor_min, anchor_max, position, size, [t])


def _counter(mc, current, upgraded, content_type=0):
    return {"class": "Orlin.UI.UITextCounterElement", "fields": {
        "currentValueText": {"$ref": current}, "upgradedValueText": {"$ref": upgraded},
        "contentType": content_type}}


def _value_row(mc, path, name, y, label_child, content_type, extra=()):
    """A line of the booster card: its label, the current value and the upgrade's gain."""
    row = path + "/" + name
    return mc.ui_node(name, [0, 1], [1, 1], [0, y], [-20, 34], [
        _counter(mc, row + "/Value", row + "/Upgraded/Text", content_type)], [
        label_child,
        _counted(mc, "Value", [0.45, 0], [0.72, 1], [0, 0], [0, 0], 22),
        mc.ui_node("Upgraded", [0.72, 0], [1, 1], [0, 0], [-6, -4], [mc.image([0.36, 0.62, 0.30, 1])], [
            _counted(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 18, [1, 1, 1, 1])], active=False)]
        + list(extra))


def booster_card(mc, path):
    ref = lambda child: {"$ref": path + "/" + child}
    label = lambda name, key=None: (
        _loca(mc, "Label", [0, 0], [0.45, 1], [10, 0], [-10, 0], 18, key, DARK) if key else
        _text(mc, "Label", [0, 0], [0.45, 1], [10, 0], [-10, 0], 18, DARK))
    button_label = lambda: _text(mc, "Label", [0, 1], [1, 1], [0, -18], [0, 30], 18)
    return mc.ui_node("Booster", [0.5, 1], [0.5, 1], [0, 0], BOOSTER_SIZE, [
        mc.image(CARD),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": BOOSTER_SIZE}},
        {"class": "Orlin.UI.UISyncTextCounter", "fields": {"countDurationInSeconds": 0.6,
                                                          "finishDelayInSeconds": 0.2}},
        {"class": "Orlin.Shop.ShopBoosterEntry", "fields": {
            "nameText": ref("Name"), "descriptionText": ref("Description"), "icon": ref("Icon"),
            "levelText": ref("Level/Current"), "maxLevelText": ref("Level/Max"),
            "effectNameText": ref("Effect/Label"), "currentEffectValueText": ref("Effect/Value"),
            "upgradedEffectValueText": ref("Effect/Upgraded/Text"),
            "ecoPointIcon": ref("Effect/EcoIcon"),
            "currentDurationText": ref("Duration/Value"),
            "upgradedDurationText": ref("Duration/Upgraded/Text"),
            "currentCooldownText": ref("Cooldown/Value"),
            "upgradedCooldownText": ref("Cooldown/Upgraded/Text"),
            "upgradedValueContainer": ref("Effect/Upgraded"),
            "upgradedDurationContainer": ref("Duration/Upgraded"),
            "upgradedCooldownContainer": ref("Cooldown/Upgraded"),
            "costText": ref("UpgradeButton/Cost"), "upgradeButton": ref("UpgradeButton"),
            "upgradeButtonLabel": ref("UpgradeButton/Label"), "maxLevelContainer": ref("MaxLevel"),
            "currentCooldownDuration": [ref("ResetButton/Cooldown")],
            "cooldownFillImage": ref("ResetButton/Fill"), "useButton": ref("UseButton"),
            "resetCooldownButton": ref("ResetButton"), "syncTextCounter": {"$ref": path},
            "levelCounter": ref("Level"), "effectCounter": ref("Effect"),
            "durationCounter": ref("Duration"), "cooldownCounter": ref("Cooldown")}}], [
        _picture(mc, "Icon", [0, 1], [55, -55], [80, 80], enabled=False),
        _text(mc, "Name", [0, 1], [1, 1], [55, -24], [-150, 34], 24, DARK, bold=True, alignment=3),
        _text(mc, "Description", [0, 1], [1, 1], [55, -62], [-150, 40], 15, DARK, alignment=3),
        mc.ui_node("Level", [1, 1], [1, 1], [-60, -30], [100, 40], [
            mc.image(mc.DARK_PANEL), _counter(mc, path + "/Level/Current", path + "/Level/Gain", 2)],
            [_counted(mc, "Current", [0, 0], [0.45, 1], [0, 0], [0, 0], 24, [1, 1, 1, 1]),
             _text(mc, "Max", [0.45, 0], [0.8, 1], [0, 0], [0, 0], 18),
             _counted(mc, "Gain", [0.8, 0], [1, 1], [0, 0], [0, 0], 14, [1, 1, 1, 1])]),
        _value_row(mc, path, "Effect", -118, label(None), 0,
                   [_picture(mc, "EcoIcon", [0.45, 0.5], [-12, 0], [22, 22], "Eco")]),
        _value_row(mc, path, "Duration", -156, label("Label", "MENU_SHOP_BOOSTER_DURATION_LABEL"), 2),
        _value_row(mc, path, "Cooldown", -194, label("Label", "MENU_SHOP_BOOSTER_COOLDOWN_LABEL"), 2),
        _button(mc, "UpgradeButton", [1, 0], [-95, 46], [170, 72], [
            button_label(),
            _picture(mc, "EcoIcon", [0, 0], [40, 22], [24, 24], "Eco"),
            _text(mc, "Cost", [0, 0], [1, 0], [14, 22], [-40, 30], 22)]),
        _button(mc, "UseButton", [0, 0], [95, 46], [170, 72], [
            _loca(mc, "Label", [0, 0], [1, 1], [0, 0], [0, 0], 22, "MENU_SHOP_BOOSTER_USE_BUTTON")]),
        mc.ui_node("ResetButton", [0, 0], [0, 0], [95, 46], [170, 72], [
            mc.image([0.30, 0.45, 0.70, 1]), {"class": "Engine.UI.Button"}], [
            mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": [1, 1, 1, 0.25], "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1,
                "raycastTarget": False}}]),
            _loca(mc, "Label", [0, 1], [1, 1], [0, -18], [0, 30], 16,
                  "MENU_SHOP_BOOSTER_RESET_BUTTON"),
            _text(mc, "Cooldown", [0, 0], [1, 0], [0, 22], [0, 30], 20)], active=False),
        mc.ui_node("MaxLevel", [1, 0], [1, 0], [-95, 46], [170, 72], [mc.image(mc.DARK_PANEL)], [
            _loca(mc, "Label", [0, 0], [1, 1], [0, 0], [0, 0], 22, "MENU_SHOP_BOOSTER_MAX_LEVEL")],
            active=False)])


def consumable_card(mc, path):
    ref = lambda child: {"$ref": path + "/" + child}
    return mc.ui_node("ConsumableCard", [0.5, 1], [0.5, 1], [0, 0], CONSUMABLE_SIZE, [
        mc.image(CARD),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": CONSUMABLE_SIZE}},
        {"class": "Orlin.Shop.ShopConsumableOffer", "fields": {
            "nameText": ref("Name"), "descriptionText": ref("Description"),
            "ownedAmountText": ref("Icon/Owned/Text"), "effectNameText": ref("Effect/Label"),
            "effectValueText": ref("Effect/Value"), "durationText": ref("Duration"),
            "costText": ref("BuyButton/Cost"), "icon": ref("Icon"), "buyButton": ref("BuyButton")}}], [
        mc.ui_node("Icon", [0, 0.5], [0, 0.5], [60, 0], [96, 96], [{
            "class": "Engine.UI.Image", "enabled": False,
            "fields": {"raycastTarget": False, "m_PreserveAspect": True}}], [
            mc.ui_node("Owned", [1, 0], [1, 0], [-8, 12], [44, 28], [mc.image(mc.DARK_PANEL)], [
                _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 18)])]),
        _text(mc, "Name", [0, 1], [1, 1], [60, -22], [-140, 32], 22, DARK, bold=True, alignment=3),
        _text(mc, "Description", [0, 1], [1, 1], [60, -56], [-140, 36], 15, DARK, alignment=3),
        mc.ui_node("Effect", [0, 0], [0, 0], [190, 32], [150, 30], [], [
            _text(mc, "Label", [0, 0], [0.7, 1], [0, 0], [0, 0], 16, DARK, alignment=3),
            _text(mc, "Value", [0.7, 0], [1, 1], [0, 0], [0, 0], 20, DARK, bold=True)]),
        _text(mc, "Duration", [0, 0], [0, 0], [300, 32], [80, 30], 18, DARK),
        _button(mc, "BuyButton", [1, 0], [-75, 40], [130, 60], [
            _picture(mc, "CostIcon", [0, 0.5], [24, 0], [28, 28], "Acorn"),
            _text(mc, "Cost", [0, 0], [1, 1], [14, 0], [-36, 0], 22)])])


def booster_page(mc, base):
    page = base + "BoosterPage/"
    content = page + "List/Content"
    node = _list_page(mc, base, "BoosterPage", category_key("Booster"), extra=[
        mc.stretched("Templates", [], [booster_card(mc, page + "Templates/Booster"),
                                       consumable_card(mc, page + "Templates/ConsumableCard")],
                     active=False)])
    node["components"].append({"class": "Orlin.Shop.ShopBoosterView", "fields": {
        "tutorialSteps": [mc.tutorial_content.step_ref(n) for n in ("GlobalBoosters", "Boosters")],
        "boosterBlueprint": {"$ref": page + "Templates/Booster"},
        "boosterContainer": {"$ref": content},
        "consumableOfferBlueprint": {"$ref": page + "Templates/ConsumableCard"},
        "consumableOfferContainer": {"$ref": content}}})
    return node


def consumable_dialog(mc):
    """One consumable of the store for golden acorns; it stays open to buy again."""
    return _dialog(mc, "ConfirmConsumablePurchaseDialogue",
                   "Orlin.Shop.ConfirmConsumablePurchaseDialogue", [440, 520], [
        _text(mc, "Name", [0, 1], [1, 1], [0, -45], [-80, 50], 30, bold=True),
        _text(mc, "Description", [0, 1], [1, 1], [0, -100], [-60, 60], 18),
        mc.ui_node("Icon", [0.5, 0.5], [0.5, 0.5], [0, 20], [150, 150], [{
            "class": "Engine.UI.Image", "enabled": False,
            "fields": {"raycastTarget": False, "m_PreserveAspect": True}}], [
            mc.ui_node("Owned", [1, 0], [1, 0], [-10, 14], [56, 34], [mc.image(mc.DARK_PANEL)], [
                _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 22)])]),
        _notice(mc, "PurchaseFailed", 140, "MENU_SHOP_PURCHASE_FAILED"),
        _confirm_button(mc)], {
        "consumableName": "Name", "consumableDescription": "Description",
        "consumableIcon": "Icon", "ownedConsumableAmount": "Icon/Owned/Text",
        "costAmount": "ConfirmButton/Cost", "confirmPurchaseButton": "ConfirmButton",
        "purchaseFailedNotice": "PurchaseFailed"})


def replacement_dialog(mc):
    """Replaces a running consumable: the new one's picture, owned amount and running time."""
    return _dialog(mc, "ConfirmConsumableReplacementDialogue",
                   "Orlin.Shop.ConfirmConsumableReplacementDialogue", [440, 420], [
        _loca(mc, "Header", [0, 1], [1, 1], [0, -45], [-80, 60], 24,
              "MENU_SHOP_CONSUMABLE_REPLACE_HEADER"),
        mc.ui_node("Icon", [0.5, 0.5], [0.5, 0.5], [0, 30], [130, 130], [{
            "class": "Engine.UI.Image", "enabled": False,
            "fields": {"raycastTarget": False, "m_PreserveAspect": True}}], [
            mc.ui_node("Owned", [1, 0], [1, 0], [-10, 14], [56, 34], [mc.image(mc.DARK_PANEL)], [
                _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 22)])]),
        _text(mc, "Duration", [0.5, 0.5], [0.5, 0.5], [0, -70], [200, 36], 24),
        _button(mc, "ConfirmButton", [0.5, 0], [0, 50], [240, 72], [
            _loca(mc, "Label", [0, 0], [1, 1], [0, 0], [0, 0], 24,
                  "MENU_SHOP_CONSUMABLE_REPLACE_BUTTON")])], {
        "consumableIcon": "Icon", "ownedConsumableAmount": "Icon/Owned/Text",
        "effectDurationValue": "Duration", "confirmReplacementButton": "ConfirmButton"})


def daily_offer_dialog(mc, name, with_description):
    """A daily offer for golden acorns: its picture in its frame, the animal's next level and
    visits or the consumable's owned amount, what is left of the offer today and the price."""
    children = [
        _text(mc, "Header", [0, 1], [1, 1], [0, -45], [-80, 50], 28, bold=True),
        mc.ui_node("Background", [0.5, 0.5], [0.5, 0.5], [0, 60], [180, 180], [
            mc.image([1, 1, 1, 1])], [
            mc.stretched("Frame", [{"class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
            mc.ui_node("Icon", [0, 0], [1, 1], [0, 0], [-30, -30], [{
                "class": "Engine.UI.Image", "enabled": False,
                "fields": {"raycastTarget": False, "m_PreserveAspect": True}}])]),
        mc.ui_node("Animal", [0.5, 0.5], [0.5, 0.5], [0, -60], [300, 50], [], [
            mc.ui_node("Amount", [0, 0.5], [0, 0.5], [30, 0], [56, 40], [mc.image(mc.DARK_PANEL)], [
                _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 22)]),
            mc.ui_node("Progress", [0, 0.5], [1, 0.5], [40, 0], [-90, 30], [
                mc.image(mc.DARK_PANEL), {"class": "Orlin.UI.ProgressBar", "fields": {
                    "progressText": {"$ref": mc.MENUS_PATH + name + "/Panel/Animal/Progress/Text"},
                    "progressFill": {"$ref": mc.MENUS_PATH + name + "/Panel/Animal/Progress/Fill"}}}], [
                mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                    "color": mc.MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
                    "raycastTarget": False}}]),
                mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
                    "m_FontSize": 18, "m_Alignment": 4, "color": [1, 1, 1, 1],
                    "raycastTarget": False}}])])]),
        mc.ui_node("Consumable", [0.5, 0.5], [0.5, 0.5], [0, -60], [300, 50], [], [
            _picture(mc, "Icon", [0.5, 0.5], [-40, 0], [44, 44], enabled=False),
            _text(mc, "Amount", [0.5, 0.5], [0.5, 0.5], [30, 0], [80, 40], 24)]),
        _text(mc, "Haves", [0, 0], [1, 0], [0, 140], [-40, 30], 18)]
    fields = {"headerText": "Header", "background": "Background", "frame": "Background/Frame",
              "icon": "Background/Icon", "amount": "Animal/Amount/Text",
              "progressBar": "Animal/Progress", "costs": "ConfirmButton/Cost", "haves": "Haves",
              "animalContainer": "Animal", "consumableContainer": "Consumable",
              "consumableIcon": "Consumable/Icon", "consumableAmount": "Consumable/Amount",
              "confirmPurchaseButton": "ConfirmButton"}
    if with_description:
        children.append(_text(mc, "Description", [0, 0], [1, 0], [0, 180], [-60, 50], 18))
        fields["descriptionText"] = "Description"
    children.append(_confirm_button(mc))
    return _dialog(mc, name, "Orlin.Shop." + name, [440, 560], children, fields)


# ---- Offers page

PACKAGE_SIZE = [480, 230]
FREE_SIZE = [480, 110]
DAILY_SIZE = [150, 220]


def content_line(mc, name, path, picture=None):
    """A package's content line: "3x" and what it is (with the currency's icon)."""
    ref = lambda child: {"$ref": path + "/" + child}
    children = [_text(mc, "Amount", [0, 0], [0, 1], [40, 0], [70, 0], 22, DARK, bold=True),
                _text(mc, "Value", [0, 0], [1, 1], [60, 0], [-130, 0], 20, DARK, alignment=3)]
    if picture:
        children.append(_picture(mc, "Icon", [0, 0.5], [40, 0], [28, 28], picture))
    return mc.ui_node(name, [0.5, 1], [0.5, 1], [0, 0], [440, 30], [
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": [440, 30]}},
        {"class": "Orlin.Shop.BundleOfferContentView", "fields": {
            "amountContent": ref("Amount"), "valueContent": ref("Value")}}], children)


def package_card(mc, path):
    ref = lambda child: {"$ref": path + "/" + child}
    lines = path + "/Templates/"
    return mc.ui_node("Package", [0.5, 1], [0.5, 1], [0, 0], PACKAGE_SIZE, [
        mc.image([0.98, 0.93, 0.78, 1]),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": PACKAGE_SIZE}},
        {"class": "Orlin.Shop.ShopBundleOfferView", "fields": {
            "header": ref("Header"), "sale": ref("Sale/Text"), "price": ref("BuyButton/Price"),
            "hcOfferContentArchetype": {"$ref": lines + "Acorns"},
            "scOfferContentArchetype": {"$ref": lines + "Eco"},
            "animalOfferContentArchetype": {"$ref": lines + "Animal"},
            "consumableOfferContentArchetype": {"$ref": lines + "Consumable"},
            "transformList": ref("Lines")}}], [
        _text(mc, "Header", [0, 1], [1, 1], [0, -24], [-40, 36], 26, DARK, bold=True),
        mc.ui_node("Sale", [1, 1], [1, 1], [-50, -24], [80, 36], [mc.image([0.85, 0.2, 0.2, 1])], [
            _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 20, bold=True)]),
        mc.ui_node("Lines", [0, 1], [1, 1], [0, -105], [-20, 120], [
            {"class": "Engine.UI.VerticalLayoutGroup", "fields": {"m_Spacing": 2,
                                                                 "m_ChildAlignment": 1}}]),
        _button(mc, "BuyButton", [0.5, 0], [0, 40], [200, 60], [
            _text(mc, "Price", [0, 0], [1, 1], [0, 0], [0, 0], 24)],
            {"target": {"$ref": path}, "method": "OnBuyButtonClick"}),
        mc.stretched("Templates", [], [
            content_line(mc, "Acorns", lines + "Acorns", "Acorn"),
            content_line(mc, "Eco", lines + "Eco", "Eco"),
            content_line(mc, "Animal", lines + "Animal"),
            content_line(mc, "Consumable", lines + "Consumable")], active=False)])


def free_offer_card(mc, path):
    ref = lambda child: {"$ref": path + "/" + child}
    return mc.ui_node("FreeOffer", [0.5, 1], [0.5, 1], [0, 0], FREE_SIZE, [
        mc.image(CARD),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": FREE_SIZE}},
        {"class": "Orlin.Shop.ShopFreeOffer", "fields": {
            "offerIcon": ref("OfferIcon"), "rewardIcon": ref("Reward/Icon"),
            "rewardAmount": ref("Reward/Amount"), "remainingTimeText": ref("Remaining"),
            "takeButtonTimeText": ref("TakeButton/Label"), "takeButton": ref("TakeButton")}}], [
        _picture(mc, "OfferIcon", [0, 0.5], [60, 0], [90, 90], enabled=False),
        mc.ui_node("Reward", [0.5, 0.5], [0.5, 0.5], [-40, 0], [180, 50], [], [
            _picture(mc, "Icon", [0, 0.5], [22, 0], [40, 40]),
            _text(mc, "Amount", [0, 0], [1, 1], [26, 0], [-52, 0], 28, DARK, bold=True)]),
        _button(mc, "TakeButton", [1, 0.5], [-85, 0], [150, 70], [
            _text(mc, "Label", [0, 0], [1, 1], [0, 0], [0, 0], 22)]),
        _text(mc, "Remaining", [1, 0.5], [1, 0.5], [-85, 0], [150, 40], 20, DARK, bold=True)])


def daily_offer_card(mc, path):
    ref = lambda child: {"$ref": path + "/" + child}
    return mc.ui_node(path.rsplit("/", 1)[1], [0.5, 0.5], [0.5, 0.5], [0, 0], DAILY_SIZE, [
        mc.image([0.85, 0.9, 0.85, 1]),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": DAILY_SIZE}},
        {"class": "Orlin.Shop.ShopDailyOfferView", "fields": {
            "header": ref("Header"), "background": ref("Background"), "frame": ref("Background/Frame"),
            "icon": ref("Background/Icon"), "amount": ref("Amount/Text"),
            "progressBar": ref("Progress"), "costs": ref("BuyButton/Cost"),
            "buyBtnGo": ref("BuyButton"), "buyButton": ref("BuyButton"), "arrowGo": ref("SoldOut"),
            "emptyGo": ref("Empty")}}], [
        _text(mc, "Header", [0, 1], [1, 1], [0, -16], [-10, 28], 15, DARK, bold=True),
        mc.ui_node("Background", [0.5, 1], [0.5, 1], [0, -82], [100, 100], [mc.image([1, 1, 1, 1])], [
            mc.stretched("Frame", [{"class": "Engine.UI.Image", "fields": {"raycastTarget": False}}]),
            mc.ui_node("Icon", [0, 0], [1, 1], [0, 0], [-16, -16], [{
                "class": "Engine.UI.Image", "enabled": False,
                "fields": {"raycastTarget": False, "m_PreserveAspect": True}}])]),
        mc.ui_node("Amount", [1, 1], [1, 1], [-22, -40], [36, 28], [mc.image(mc.DARK_PANEL)], [
            _text(mc, "Text", [0, 0], [1, 1], [0, 0], [0, 0], 16)]),
        mc.ui_node("Progress", [0, 0], [1, 0], [0, 72], [-20, 20], [
            mc.image(mc.DARK_PANEL), {"class": "Orlin.UI.ProgressBar", "fields": {
                "progressText": ref("Progress/Text"), "progressFill": ref("Progress/Fill")}}], [
            mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": mc.MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
                "raycastTarget": False}}]),
            mc.stretched("Text", [{"class": "Quarn.AdvancedText", "fields": {
                "m_FontSize": 14, "m_Alignment": 4, "color": [1, 1, 1, 1],
                "raycastTarget": False}}])], active=False),
        _button(mc, "BuyButton", [0.5, 0], [0, 32], [120, 46], [
            _picture(mc, "CostIcon", [0, 0.5], [22, 0], [24, 24], "Acorn"),
            _text(mc, "Cost", [0, 0], [1, 1], [12, 0], [-30, 0], 20)]),
        mc.ui_node("SoldOut", [0.5, 0], [0.5, 0], [0, 32], [120, 46], [mc.image(mc.DARK_PANEL)], [
            _loca(mc, "Label", [0, 0], [1, 1], [0, 0], [0, 0], 18, "MENU_SHOP_OFFER_SOLD_OUT")],
            active=False),
        mc.stretched("Empty", [mc.image([0, 0, 0, 0.25])], active=False)])


def offers_page(mc, base, animal_slots, consumable_slots):
    page = base + "OffersPage/"
    content = page + "List/Content/"
    daily = content + "Daily/"
    cards = daily + "Cards/"
    animal_names = ["Animal%d" % i for i in range(animal_slots)]
    consumable_names = ["Consumable%d" % i for i in range(consumable_slots)]
    reroll = daily + "Header/RerollButton/"
    rows = [
        _loca(mc, "PackagesHeader", [0.5, 1], [0.5, 1], [0, 0], [480, 40], 26,
              "MENU_SHOP_PACKAGES_HEADER", [1, 1, 1, 1]),
        mc.ui_node("Packages", [0.5, 1], [0.5, 1], [0, 0], [480, 0], [
            {"class": "Engine.UI.VerticalLayoutGroup", "fields": {"m_Spacing": 10,
                                                                 "m_ChildAlignment": 1}},
            {"class": "Engine.UI.ContentSizeFitter", "fields": {"m_VerticalFit": 2}}]),
        _loca(mc, "FreeOffersHeader", [0.5, 1], [0.5, 1], [0, 0], [480, 40], 26,
              "MENU_SHOP_FREE_OFFERS_HEADER", [1, 1, 1, 1]),
        mc.ui_node("FreeOffers", [0.5, 1], [0.5, 1], [0, 0], [480, 0], [
            {"class": "Engine.UI.VerticalLayoutGroup", "fields": {"m_Spacing": 10,
                                                                 "m_ChildAlignment": 1}},
            {"class": "Engine.UI.ContentSizeFitter", "fields": {"m_VerticalFit": 2}}]),
        mc.ui_node("Daily", [0.5, 1], [0.5, 1], [0, 0], [480, 560], [
            {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": [480, 560]}},
            {"class": "Orlin.Shop.ShopDailyOffers", "fields": {
                "animalOffers": [{"$ref": cards + n} for n in animal_names],
                "consumableOffers": [{"$ref": cards + n} for n in consumable_names]}}], [
            mc.ui_node("Header", [0, 1], [1, 1], [0, -30], [0, 60], [], [
                _loca(mc, "Title", [0, 0], [0.5, 1], [0, 0], [0, 0], 24,
                      "MENU_SHOP_DAILY_OFFERS_HEADER", [1, 1, 1, 1]),
                _text(mc, "Timer", [0.42, 0], [0.74, 1], [0, 0], [0, 0], 17),
                mc.ui_node("RerollButton", [1, 0.5], [1, 0.5], [-65, 0], [120, 50], [
                    mc.frame_image("Button"), {"class": "Engine.UI.Button"}], [
                    _picture(mc, "LeftIcon", [0, 0.5], [22, 0], [28, 28], "Upgrade"),
                    _picture(mc, "CenterIcon", [0.5, 0.5], [0, 0], [30, 30], "Upgrade"),
                    mc.ui_node("Price", [0, 0], [1, 1], [18, 0], [-36, 0], [], [
                        _picture(mc, "Icon", [0, 0.5], [14, 0], [22, 22], "Acorn"),
                        _text(mc, "Cost", [0, 0], [1, 1], [12, 0], [-24, 0], 20)], active=False),
                    _loca(mc, "Video", [0, 0], [1, 1], [18, 0], [-36, 0], 18,
                          "MENU_SHOP_REROLL_VIDEO")])]),
            mc.ui_node("Cards", [0, 0], [1, 1], [0, -30], [0, -60], [
                {"class": "Engine.UI.GridLayoutGroup", "fields": {
                    "m_CellSize": DAILY_SIZE, "m_Spacing": [10, 10], "m_ChildAlignment": 1}}],
                [daily_offer_card(mc, cards + n) for n in animal_names + consumable_names])]),
        mc.stretched("Templates", [], [package_card(mc, content + "Templates/Package"),
                                       free_offer_card(mc, content + "Templates/FreeOffer")],
                     active=False)]
    node = _list_page(mc, base, "OffersPage", category_key("Offers"), rows, extra=[
        _notice(mc, "PurchaseFailed", 50, "MENU_SHOP_PURCHASE_FAILED")])
    node["components"].append({"class": "Orlin.Shop.ShopBundlesView", "fields": {
        "tutorialSteps": [mc.tutorial_content.step_ref("Sale")],
        "dailyOffersView": {"$ref": daily[:-1]}, "dailyRerollTimer": {"$ref": daily + "Header/Timer"},
        "rerollLeftIcon": {"$ref": reroll + "LeftIcon"},
        "rerollCenterIcon": {"$ref": reroll + "CenterIcon"},
        "rerollCurrencyContainer": {"$ref": reroll + "Price"},
        "rerollCurrencyCosts": {"$ref": reroll + "Price/Cost"},
        "rerollWatchVideoGo": {"$ref": reroll + "Video"}, "rerollButton": {"$ref": reroll[:-1]},
        "bundleOffersHeader": {"$ref": content + "PackagesHeader"},
        "bundleOffersTransform": {"$ref": content + "Packages"},
        "bundleOfferArchetype": {"$ref": content + "Templates/Package"},
        "freeOffersHeader": {"$ref": content + "FreeOffersHeader"},
        "freeOffersTransform": {"$ref": content + "FreeOffers"},
        "freeOfferArchetype": {"$ref": content + "Templates/FreeOffer"},
        "purchaseFailedNotice": {"$ref": page + "PurchaseFailed"}}})
    return node


# ---- The menu

def shop_menu(mc):
    """The shop below the HUD's top bar: a row of four category toggles in category order (one
    group, none on until the menu wakes), the badge of a waiting free offer on the offers toggle,
    and one page per category, only the page of the toggle on shown."""
    base = mc.MENUS_PATH + "ShopMenu/"
    pages_path = base + "Pages/"
    toggles = []
    for n, (name, picture, title) in enumerate(CATEGORIES):
        key = category_key(name)
        path = base + "Toggles/" + name
        children = [mc.stretched("Check", [mc.frame_image("Shade", raycast=False)]),
                    mc.icon("Icon", [0.5, 0.5], [0, 10], [48, 48], picture),
                    mc.ui_node("Label", [0, 0], [1, 0], [0, 16], [0, 28], [mc.plain_text(16), {
                        "class": "Orlin.GameLogic.LocalizeDefaultText",
                        "fields": {"locaKey": key}}])]
        if n == 0:
            children.append(mc.icon("Notifier", [0, 1], [10, -10], [20, 20], "Notifier",
                                    active=False))
        toggles.append(mc.ui_node(name, [0.5, 0.5], [0.5, 0.5], [-195 + 130 * n, 0], [120, 96], [
            mc.frame_image("Button"),
            {"class": "Engine.UI.Toggle", "fields": {
                "m_IsOn": False, "m_Group": {"$ref": base + "Toggles"},
                "graphic": {"$ref": path + "/Check"}}}], children))
    pages = [
        offers_page(mc, pages_path, mc.SERVER["DailyOffers"]["AnimalSlots"],
                    mc.SERVER["DailyOffers"]["ConsumableSlots"]),
        booster_page(mc, pages_path),
        eco_page(mc, pages_path),
        golden_acorn_page(mc, pages_path)]
    return mc.ui_node("ShopMenu", [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.Shop.ShopMenu", "fields": {
            "toggleTransform": {"$ref": base + "Toggles"},
            "bundlesNotifier": {"$ref": base + "Toggles/Offers/Notifier"},
            "categoryPages": [{"$ref": pages_path + "%sPage" % name}
                              for name, _, _ in CATEGORIES]}},
        mc.backdrop()], [
        mc.ui_node("Toggles", [0, 1], [1, 1], [0, -60], [0, 110], [
            {"class": "Engine.UI.ToggleGroup"}], toggles),
        mc.ui_node("Pages", [0, 0], [1, 1], [0, -60], [0, -120], [], pages)], active=False)


DIALOGS = ["ConfirmCurrencyPurchaseDialogue", "ConfirmConsumablePurchaseDialogue",
           "ConfirmConsumableReplacementDialogue", "ConfirmOfferPurchaseDialogue",
           "ConfirmConsumableOfferPurchaseDialogue"]


def dialogs(mc):
    return [currency_dialog(mc), consumable_dialog(mc), replacement_dialog(mc),
            daily_offer_dialog(mc, "ConfirmOfferPurchaseDialogue", False),
            daily_offer_dialog(mc, "ConfirmConsumableOfferPurchaseDialogue", True)]
