-- A name field on the login window: a VelInputField found by its node type key, with the Name
-- content type and a limit of 12 display columns; emoji are kept out of what enters it.
local NameInput = {}

function NameInput.Show(window)
  local F = EngineObjectExtends
  local node = F.FindObjectByParnet("@_velinputfield_name", window, 1)
  node:AddComponentE(Engine.RectTransform)
  local label = F.FindObjectByParnet("Text", node, 1)
  label:AddComponentE(Engine.RectTransform)
  label:AddComponentE(Engine.UI.Text)
  local field = node:AddComponentE(VelInputField)
  field.contentType = VelInputField.ContentType.Name
  field.characterLimit = 12
  field:AddValueChangeListener(function(text) Log("demo: input name changed to " .. text) end)
  field.text = "指挥官"
  Log(string.format("demo: input field %s (limit %d, multi-line %s), a pasted \"指挥官😀\" enters as %s", field.text,
    field.characterLimit, tostring(field.multiLine), field:GetShieldEmojiText("指挥官😀")))
end

return NameInput
