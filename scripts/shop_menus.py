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
    "MENU_SHOP_CONFIRM_LABEL": ("Kaufen", "Buy", "Acheter", "Acquista"),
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
    return mc.ui_node("Card", [0.5, 1], [0.5, 1], [0, 0], CARD_SIZE, [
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
    template = page + "Templates/Card"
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
    template = page + "Templates/Card"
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
        _list_page(mc, pages_path, "OffersPage", category_key("Offers")),
        _list_page(mc, pages_path, "BoosterPage", category_key("Booster")),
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


DIALOGS = ["ConfirmCurrencyPurchaseDialogue"]


def dialogs(mc):
    return [currency_dialog(mc)]
