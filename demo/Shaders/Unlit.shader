{"name": "Demo/Unlit"}
